// Rendering figures of the Models screen's largest views in Chromium, production build: the model
// directory with 3,000 rows from 20 devices (first render, one search keystroke) and the
// downloaded-models panel with 1,000 files (first render). Medians of the page's own runs.
import { openSite } from "@/test/e2e/shell-harness";
import { Figures, pageReferenceTimes } from "../lib/figures.mjs";

interface Results {
  runs: number;
  directory: { rows: number; shown: number; matching: number; firstRender: number; keystroke: number };
  disk: { files: number; firstRender: number };
}

const site = await openSite("test/bench-pages/models");
try {
  const page = await site.browser.context.newPage();
  const figures = new Figures("models", "chromium");
  await page.goto(`${site.url}/index.html`);
  figures.reference(await pageReferenceTimes(page));
  await page.waitForFunction(() => "__benchResults" in window, undefined, { timeout: 120_000 });
  const results = (await page.evaluate(() => (window as unknown as { __benchResults: unknown }).__benchResults)) as Results;
  figures.reference(await pageReferenceTimes(page));
  const { directory, disk, runs } = results;
  console.log(`medians of ${runs} runs`);
  figures.add(`directory, ${directory.rows} rows from 20 devices (${directory.shown} shown), first render`, directory.firstRender, "ms", { most: 300 });
  figures.add(`directory, one search keystroke (to ${directory.matching} rows)`, directory.keystroke, "ms", { most: 50 });
  figures.add(`downloaded models, ${disk.files} files, first render`, disk.firstRender, "ms", { most: 200 });
  figures.print();
} finally {
  await site.close();
}
