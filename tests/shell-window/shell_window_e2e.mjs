// The real program reaches the main layout of the real web application against the stand-in
// daemon. Usage (under Xvfb and a D-Bus session): node shell_window_e2e.mjs <program> <screenshot.png>
import assert from "node:assert/strict";
import { screenshot } from "../e2e-common/screenshot.mjs";
import { runToMainLayout } from "../e2e-common/shell_window.mjs";

const [program, picture] = process.argv.slice(2);
try {
  const { reported, exit } = await runToMainLayout(program, async () => {
    const { width, height } = screenshot(picture);
    console.log(`screenshot ${width}x${height} in ${picture}`);
  });
  assert.equal(reported.failed, undefined, JSON.stringify(reported));
  assert.equal(reported.inWebView, true);
  assert.equal(reported.gate, "main");
  assert.equal(reported.screen, "network");
  for (const entry of ["Network", "Agent sessions", "Chat", "Media", "Settings"]) {
    assert.ok(reported.sidebar.some((text) => text.includes(entry)), `sidebar lacks ${entry}: ${reported.sidebar}`);
  }
  assert.deepEqual(exit, { code: 0, signal: null });
  console.log(`main layout after ${Math.round(reported.mainLayoutMs)} ms: passed`);
} catch (error) {
  console.error(`shell window: FAILED: ${error.stack ?? error}`);
  process.exitCode = 1;
}
process.exit();
