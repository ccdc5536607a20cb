// The real program survives its daemon's connections dropping again and again: with the
// stand-in answering slowly, so that requests are in flight beside the event streams, every open
// connection is closed a hundred times in quick succession. The program must still run and end
// normally. Usage (under Xvfb and a D-Bus session): node connection_cuts_e2e.mjs <program>
import assert from "node:assert/strict";
import { runToMainLayout } from "../e2e-common/shell_window.mjs";

const [program] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
try {
  let alive;
  const { reported, exit } = await runToMainLayout(program, async (_, { standin, app }) => {
    standin.stdin.write("slow 300\n");
    for (let cut = 0; cut < 100; cut++) {
      standin.stdin.write("cut\n");
      // Irregular gaps: some cuts land while the page reconnects, some while it waits.
      await sleep(20 + (cut % 7) * 15);
    }
    // That the program outlives the cuts has no event of its own: it is looked at a second later.
    await sleep(1000);
    alive = { code: app.exitCode, signal: app.signalCode };
  });
  assert.equal(reported.failed, undefined, JSON.stringify(reported));
  assert.deepEqual(alive, { code: null, signal: null }, "the program ended during the cuts");
  assert.deepEqual(exit, { code: 0, signal: null });
  console.log("a hundred connection cuts: passed");
} catch (error) {
  console.error(`connection cuts: FAILED: ${error.stack ?? error}`);
  process.exitCode = 1;
}
process.exit();
