// Rendering figures of the Models screen's largest views in Chromium, production build: the model
// directory with 3,000 rows from 20 devices (first render, one search keystroke) and the
// downloaded-models panel with 1,000 files (first render). Medians of the page's own runs.
import { openSite } from "@/test/e2e/shell-harness";

interface Results {
  runs: number;
  directory: { rows: number; shown: number; matching: number; firstRender: number; keystroke: number };
  disk: { files: number; firstRender: number };
}

const site = await openSite("test/bench-pages/models");
try {
  const page = await site.browser.context.newPage();
  await page.goto(`${site.url}/index.html`);
  await page.waitForFunction(() => "__benchResults" in window, undefined, { timeout: 120_000 });
  const results = (await page.evaluate(() => (window as unknown as { __benchResults: unknown }).__benchResults)) as Results;
  const { directory, disk, runs } = results;
  const line = (what: string, ms: number, goal: number) =>
    console.log(`${what}: ${ms.toFixed(1)} ms (goal ≤ ${goal} ms${ms <= goal ? "" : ", MISSED"}; median of ${runs})`);
  line(`directory, ${directory.rows} rows from 20 devices (${directory.shown} shown), first render`, directory.firstRender, 300);
  line(`directory, one search keystroke (to ${directory.matching} rows)`, directory.keystroke, 50);
  line(`downloaded models, ${disk.files} files, first render`, disk.firstRender, 200);
} finally {
  await site.close();
}
