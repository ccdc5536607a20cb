// Time to the main layout in the real program against the stand-in daemon: from the page's
// navigation start, and from starting the process. Run under Xvfb and a D-Bus session.
// Usage: node window.mjs <program> [runs]
import { runToMainLayout } from "../../tests/e2e-common/shell_window.mjs";

const [program, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);
const page = [];
const wall = [];
for (let i = 0; i < runs; i++) {
  const { reported, fromLaunchMs } = await runToMainLayout(program);
  wall.push(fromLaunchMs);
  if (reported.failed) throw new Error(JSON.stringify(reported));
  page.push(reported.mainLayoutMs);
}
const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms, min ${sorted[0].toFixed(0)}, max ${sorted.at(-1).toFixed(0)} (${runs} runs)`;
};
console.log(`real program: page load to main layout ${summary(page)}`);
console.log(`real program: process start to main layout with the connecting veil faded out ${summary(wall)}`);
process.exit();
