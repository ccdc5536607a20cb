// Measures the reference of every engine a few times and prints the fastest run of each: the
// quiet machine's references. On a quiet machine nearly every run takes that long; on a busy one
// the fastest is a run that had a core to itself, so a busy machine gives nearly the same.
// Run it with bench/lib/calibrate.sh; "--write" stores them in references.json.
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import { launchBrowser } from "@/test/e2e/browser";
import { nodeReferenceTimes, pageReferenceTimes } from "./figures.mjs";
import { webkitReferenceTimes } from "./webkit.mjs";

const [nativeReference, bareWindow, dist, write] = process.argv.slice(2);
const ROUNDS = 5;
const lowest = async (times: () => Promise<number[]> | number[]) => {
  const all: number[] = [];
  for (let round = 0; round < ROUNDS; round++) all.push(...(await times()));
  return Number(Math.min(...all).toFixed(1));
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
