// Figures for the live session view in Chromium, production build: first render of a transcript
// folded from 100,000 events, one streamed chunk appended while pinned, and the longest task of
// the page's thread while 20 rewritten 5,000-line files are diffed.
import { openSite } from "@/test/e2e/shell-harness";
import { Figures, pageReferenceTimes } from "../lib/figures.mjs";

type Bench = {
  firstRender(count: number): Promise<{ ms: number; items: number }>;
  streamedChunks(count: number): Promise<{ median: number; max: number; items: number }>;
  diffsOffThread(files: number, lines: number, watchMs: number): Promise<{ longestTaskMs: number; watchedMs: number; counted: number; gaveUp: number; worker: boolean }>;
};
declare const bench: Bench;

const runs = Number(process.argv[2] ?? 3);
const site = await openSite("test/bench-pages/session-view");
const figures = new Figures("session-view", "chromium");
try {
  const open = async () => {
    const page = await site.browser.context.newPage();
    await page.goto(`${site.url}/index.html`);
    await page.waitForFunction(() => document.title === "ready");
    return page;
  };
  const renders: number[] = [];
  let items = 0;
  for (let run = 0; run < runs; run += 1) {
    const page = await open();
    const result = await page.evaluate(() => bench.firstRender(100_000));
    renders.push(result.ms);
    items = result.items;
    if (run === 0) figures.reference(await pageReferenceTimes(page));
    await page.close();
  }
  renders.sort((a, b) => a - b);
  console.log(`first render of 100000 events (${items} items): median ${renders[Math.floor(runs / 2)]!.toFixed(0)} ms, best ${renders[0]!.toFixed(0)} ms`);

  const chunkPage = await open();
  const chunks = await chunkPage.evaluate(() => bench.streamedChunks(30));
  console.log(`one streamed chunk while pinned, ${chunks.items}-item transcript: median ${chunks.median.toFixed(1)} ms, max ${chunks.max.toFixed(1)} ms`);
  figures.add("first render of 100,000 events (median)", renders[Math.floor(runs / 2)]!, "ms", { most: 1_000 });
  figures.add("one streamed chunk while pinned (median)", chunks.median, "ms", { most: 16 });
  await chunkPage.close();

  const diffPage = await open();
  const diffs = await diffPage.evaluate(() => bench.diffsOffThread(20, 5000, 60_000));
  console.log(
    `20 rewritten 5000-line files: longest page task ${diffs.longestTaskMs.toFixed(0)} ms over ${(diffs.watchedMs / 1000).toFixed(1)} s, ${diffs.counted} of 20 diffs done in that time (${diffs.gaveUp} past the time-out, shown as the new text), worker ${diffs.worker}`,
  );
  figures.add("longest page task while 20 rewritten 5,000-line files are diffed", diffs.longestTaskMs, "ms", { most: 50 });
  figures.reference(await pageReferenceTimes(diffPage));
  await diffPage.close();
  figures.print();
} finally {
  await site.close();
}
