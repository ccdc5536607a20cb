// Measures the reference of every engine a few times and prints the lowest median of each: the
// quiet machine's references. Run it on a quiet machine with bench/lib/calibrate.sh; "--write"
// stores them in references.json.
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import { launchBrowser } from "@/test/e2e/browser";
import { median, nodeReferenceTimes, pageReferenceTimes } from "./figures.mjs";
import { webkitReferenceTimes } from "./webkit.mjs";

const [nativeReference, bareWindow, dist, write] = process.argv.slice(2);
const ROUNDS = 5;
const lowest = async (times: () => Promise<number[]> | number[]) => {
  const medians: number[] = [];
  for (let round = 0; round < ROUNDS; round++) medians.push(median(await times()));
  return Number(Math.min(...medians).toFixed(1));
};

const browser = await launchBrowser();
const page = await browser.context.newPage();
const references = {
  native: await lowest(() => JSON.parse(execFileSync(nativeReference!, { encoding: "utf8" }))),
  node: await lowest(nodeReferenceTimes),
  chromium: await lowest(() => pageReferenceTimes(page)),
  webkit: await lowest(() => webkitReferenceTimes(bareWindow!, dist!)),
};
await browser.close();
console.log(`load ${loadavg()[0].toFixed(1)}: ${JSON.stringify(references)}`);
if (write === "--write") writeFileSync(new URL("./references.json", import.meta.url), `${JSON.stringify(references, null, 2)}\n`);
