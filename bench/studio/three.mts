// Figures for 3D models in Chromium with software WebGL, production build: the WebP-to-PNG rewrite
// of a 30 MB model with four WebP pictures, and a 5 MB model from its bytes to "ready" in the
// viewer (renderer, room environment, parse, first layout). Usage: three.mts [runs]
import { loadavg } from "node:os";
import type { Page } from "playwright-core";
import { openSite } from "@/test/e2e/shell-harness";
import { Figures, median as middle, pageReferenceTimes } from "../lib/figures.mjs";

type Harness = Record<string, (...args: unknown[]) => Promise<unknown>>;
const call = <T>(page: Page, name: string, ...args: unknown[]) =>
  page.evaluate(([n, a]) => (window as unknown as { harness: Harness }).harness[n as string]!(...(a as unknown[])), [name, args] as const) as Promise<T>;

const runs = Number(process.argv[2] ?? 3);
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const MB = 1_000_000;

const site = await openSite("test/e2e/model-viewer");
try {
  const page = await site.browser.context.newPage();
  await page.goto(`${site.url}/index.html`);
  await page.waitForFunction(() => "harness" in window);
  const figures = new Figures("studio 3D", "chromium");
  figures.reference(await pageReferenceTimes(page));

  const size = await call<number>(page, "makeModel", "large", "webp", { pictures: 4, side: 1024, noisy: true, totalBytes: 30 * MB });
  const rewrites: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const out = await call<{ milliseconds: number; unchanged: boolean; pngSizes: unknown[] }>(page, "rewrite", "large");
    if (out.unchanged || out.pngSizes.length !== 4) throw new Error("the rewrite did not convert the four pictures");
    rewrites.push(out.milliseconds);
  }
  console.log(
    `rewrite of a ${(size / MB).toFixed(1)} MB model with four 1024 px WebP pictures: median ${median(rewrites).toFixed(0)} ms, best ${Math.min(...rewrites).toFixed(0)} ms (goal 2000)`,
  );

  const modelSize = await call<number>(page, "makeModel", "five", "plain", { triangles: Math.floor((5 * MB) / 60) });
  const shows: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const shown = await call<{ state: string; milliseconds: number }>(page, "show", "five");
    if (shown.state !== "ready") throw new Error(`the model ended ${shown.state}`);
    shows.push(shown.milliseconds);
  }
  // The first viewer of a page prefilters the environment; later ones reuse what it kept.
  console.log(
    `a ${(modelSize / MB).toFixed(1)} MB model from bytes to "ready": median ${median(shows).toFixed(0)} ms, best ${Math.min(...shows).toFixed(0)} ms, ` +
      `the page's first ${shows[0]!.toFixed(0)} ms (goal 1500)`,
  );
  // Software WebGL shares the processor: the figures above depend on what else runs.
  console.log(`load average during the run: ${loadavg()[0]!.toFixed(1)}`);
  figures.reference(await pageReferenceTimes(page));
  figures.add("rewrite of a 30 MB model with four WebP pictures (median)", middle(rewrites), "ms", { most: 2_000 });
  figures.add('a 5 MB model from bytes to "ready" (median)', middle(shows), "ms", { most: 1_500 });
  figures.add('the first 5 MB model of a page from bytes to "ready"', shows[0]!, "ms", { most: 1_500 });
  figures.print();
} finally {
  await site.close();
}
