// Time from page load to the main layout in Chromium against the stand-in daemon, for the
// production build, in a plain browser and in the simulated web view. Prints median and range.
import { decodeStatusAnswer } from "@/core/records/status";
import { startStandin } from "@/test/daemon/server";
import { openApp, openSite } from "@/test/e2e/shell-harness";
import { Figures, median, pageReferenceTimes } from "../lib/figures.mjs";

const runs = Number(process.argv[2] ?? 10);
const site = await openSite();
const daemon = await startStandin({ port: 0, token: "bench-token", requireToken: "never" });
daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.0.0", hostname: "bench", accountName: "bench" });

// Marks the moment the main layout enters the document, against the page's navigation start.
const markMainLayout = `new MutationObserver((_, observer) => {
  if (!document.querySelector('[data-testid="main-layout"]')) return;
  window.__mainLayoutAt = performance.now();
  observer.disconnect();
}).observe(document, { childList: true, subtree: true });`;

const summary = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${median(values).toFixed(0)} ms, min ${sorted[0]!.toFixed(0)}, max ${sorted.at(-1)!.toFixed(0)} (${runs} runs)`;
};

const figures = new Figures("shell (chromium)", "chromium");
try {
  for (const webView of [false, true]) {
    const times: number[] = [];
    for (let i = 0; i < runs; i++) {
      const page = await openApp(site, { webView, daemonUrl: daemon.url, token: "bench-token", initScript: markMainLayout });
      await page.getByTestId("main-layout").waitFor();
      times.push(await page.evaluate(() => (window as unknown as { __mainLayoutAt: number }).__mainLayoutAt));
      if (i === 0 || i === runs - 1) figures.reference(await pageReferenceTimes(page));
      await page.close();
    }
    const what = webView ? "simulated web view" : "plain browser";
    console.log(`chromium, ${what}: page load to main layout ${summary(times)}`);
    figures.add(`chromium, ${what}: page load to main layout (median)`, median(times), "ms", { most: 400 });
  }
  figures.print();
} finally {
  await daemon.close();
  await site.close();
}
