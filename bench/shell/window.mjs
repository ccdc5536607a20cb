// Time to the main layout in the real program against the stand-in daemon: from the page's
// navigation start, and from starting the process. Run under Xvfb and a D-Bus session.
// The reference runs in the program's own page, before and after the runs.
// Usage: node window.mjs <program> [runs]
import { runPageScript, runToMainLayout } from "../../tests/shell-window/shell_window.mjs";
import { Figures, median, referenceScript } from "../lib/figures.mjs";

const [program, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);
const page = [];
const wall = [];
const figures = new Figures("shell", "webkit");
const reference = async () => {
  const { reported } = await runPageScript(program, `return ${referenceScript};`);
  if (!Array.isArray(reported)) throw new Error(`the reference did not run: ${JSON.stringify(reported)}`);
  figures.reference(reported);
};
await reference();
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
await reference();
console.log(`real program: page load to main layout ${summary(page)}`);
console.log(`real program: process start to main layout with the connecting veil faded out ${summary(wall)}`);
figures.add("real program: page load to main layout (median)", median(page), "ms", { most: 400 });
figures.print();
process.exit();
