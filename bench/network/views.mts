// Figures for the network views in Debian's Chromium: the first render of the map and of the
// list with 200 devices, and the script time per animation frame of the map with 12 online
// devices, with the number of React renders during those frames (goal: none).
// Run with bench/network/run.sh.
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser } from "@/test/e2e/browser";
import { serveFolder } from "@/test/e2e/staticServer";
import { Figures, pageReferenceTimes } from "../lib/figures.mjs";

const webRoot = join(import.meta.dirname, "../../web");
// This script lives outside web/, so vite is looked up from there.
const vite = createRequire(join(webRoot, "package.json")).resolve("vite");
const { build } = (await import(pathToFileURL(vite).href)) as typeof import("vite");
const RUNS = 7;
const FRAMES = 600;

interface BenchPage {
  timeFirstRender(view: "map" | "list", count: number): { render: number; total: number };
  timeFrames(online: number, frames: number): Promise<{ times: number[]; renders: number }>;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const outDir = mkdtempSync(join(tmpdir(), "tesselyn-network-bench-"));
try {
  await build({
    configFile: join(webRoot, "vite.config.ts"),
    logLevel: "silent",
    root: join(webRoot, "test/e2e/network-bench"),
    base: "./",
    build: { outDir, emptyOutDir: true },
  });
  const server = await serveFolder(outDir);
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => "bench" in window);
    const figures = new Figures("network", "chromium");
    figures.reference(await pageReferenceTimes(page));
    for (const view of ["map", "list"] as const) {
      const runs: { render: number; total: number }[] = [];
      for (let run = 0; run < RUNS; run++) {
        runs.push(await page.evaluate(([v]) => (window as unknown as { bench: BenchPage }).bench.timeFirstRender(v, 200), [view] as const));
      }
      const totals = runs.map((r) => r.total);
      console.log(
        `first render of the ${view}, 200 devices: median ${median(totals).toFixed(1)} ms with style and layout ` +
          `(React commit ${median(runs.map((r) => r.render)).toFixed(1)} ms), max ${Math.max(...totals).toFixed(1)} ms (${RUNS} runs)`,
      );
      figures.add(`first render of the ${view}, 200 devices (median, with style and layout)`, median(totals), "ms", { most: 300 });
    }
    const { times, renders } = await page.evaluate(
      (frames) => (window as unknown as { bench: BenchPage }).bench.timeFrames(12, frames),
      FRAMES,
    );
    const sorted = [...times].sort((a, b) => a - b);
    console.log(
      `map animation, 12 online devices: script per frame median ${median(times).toFixed(3)} ms, p95 ${sorted[Math.floor(sorted.length * 0.95)]!.toFixed(3)} ms over ${times.length} frames; React renders during them: ${renders} (goal: none)`,
    );
    figures.add("map animation, 12 online devices, script per frame (median)", median(times), "ms", { most: 1 });
    figures.reference(await pageReferenceTimes(page));
    figures.print();
  } finally {
    await browser.close();
    await server.close();
  }
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
