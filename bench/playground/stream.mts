// A 4 MB streamed answer (20,000 events at 2,000 a second) shown in the playground in Chromium,
// against the stand-in daemon, in its "Text" view and in its "Events" view (the raw events).
// Prints the page's main-thread time per second near the start and at the end of the stream:
// reading only the events that arrived since the last redraw, and drawing the text as blocks that
// stay as they are, keep the two close, where redoing the whole body would grow with it.
// BENCH_TRACE=1 also prints what the main thread did over the stream's last two seconds
// (tracing slows the page: a run of its own).
import type { CDPSession, Page } from "playwright-core";
import { idleRate, measuredSession, rateFigures, rates, sampleUntil } from "../lib/mainThread.mts";
import { Figures, pageReferenceTimes } from "../lib/figures.mjs";
import { recordMainThread } from "../lib/mainThreadTrace.mts";
import { decodeStatusAnswer } from "@/core/records/status";
import type { RouteTable } from "@/test/daemon/route";
import { startStandin } from "@/test/daemon/server";
import { openApp, openSite } from "@/test/e2e/shell-harness";

const EVENTS = 20_000;
const PER_SECOND = 2_000;
const BATCH_EVERY_MS = 10;
const PER_BATCH = (PER_SECOND * BATCH_EVERY_MS) / 1_000;

// About 200 bytes per event, as a chat model's chunks are.
const event = (n: number) =>
  `data: ${JSON.stringify({
    id: "chatcmpl-bench",
    object: "chat.completion.chunk",
    created: 1_700_000_000,
    model: "qwen3:8b",
    choices: [{ index: 0, delta: { content: `token ${String(n).padStart(5, "0")} of the answer ` }, finish_reason: null }],
  })}\n\n`;

let lastEventSentAt = 0;

const longStream: RouteTable = [
  {
    method: "POST",
    path: "/v1/chat/completions",
    handle: ({ response, daemon }) => {
      response.writeHead(200, { ...daemon.corsHeaders, "Content-Type": "text/event-stream" });
      let sent = 0;
      const timer = setInterval(() => {
        let chunk = "";
        for (let i = 0; i < PER_BATCH && sent < EVENTS; i++) chunk += event(sent++);
        response.write(chunk);
        if (sent >= EVENTS) {
          clearInterval(timer);
          lastEventSentAt = Date.now();
          response.end("data: [DONE]\n\n");
        }
      }, BATCH_EVERY_MS);
      response.on("close", () => clearInterval(timer));
    },
  },
];

/** The same stream read by a bare fetch loop in the page: what reading alone costs. */
async function bareReading(page: Page, cdp: CDPSession) {
  const reading = page.evaluate(async () => {
    const response = await fetch("http://127.0.0.1:36121/v1/chat/completions", { method: "POST", body: "{}" });
    const reader = response.body!.getReader();
    const decoder = new TextDecoder();
    let text = "";
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return text.length;
      text += decoder.decode(value, { stream: true });
    }
  });
  return rates(await sampleUntil(cdp, reading), lastEventSentAt);
}

type View = "Text" | "Events";

async function playground(page: Page, cdp: CDPSession, view: View) {
  await page.getByRole("button", { name: "Send" }).click();
  await page.getByLabel("Receiving").waitFor();
  if (view === "Events") await page.getByRole("button", { name: "Events" }).click();
  // A plain query every 250 ms: a role query would compute accessible names over the whole
  // page on the page's own thread and be counted as the playground's work.
  const finished = page.waitForFunction(() => document.querySelector('[aria-label="Receiving"]') === null, null, {
    polling: 250,
    timeout: 120_000,
  });
  const recording = process.env.BENCH_TRACE ? await recordMainThread(cdp, site.folder) : null;
  const result = rates(await sampleUntil(cdp, finished), lastEventSentAt);
  if (recording) console.log((await recording.stop())(lastEventSentAt - 2_000, lastEventSentAt));
  const text = await page.getByTestId("answer-view").textContent();
  return { ...result, textOk: text?.includes(`token ${EVENTS - 1} of the answer`) ?? false };
}

const site = await openSite();
const daemon = await startStandin({ port: 0, token: "bench-token", requireToken: "never", routes: [longStream] });
daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.0.0", hostname: "bench", accountName: "bench" });
const figures = new Figures("playground", "chromium");
try {
  for (const [webView, view] of [
    [false, "Text"],
    [false, "Events"],
    [true, "Text"],
    [true, "Events"],
  ] as const) {
    const page = await openApp(site, { webView, daemonUrl: daemon.url, token: "bench-token" });
    figures.reference(await pageReferenceTimes(page));
    await page.getByTestId("sidebar").getByRole("button", { name: /^Settings/ }).click();
    await page.getByRole("navigation", { name: "Settings" }).getByRole("button", { name: "Playground", exact: true }).click();
    await page.getByRole("button", { name: "Send" }).waitFor();
    const cdp = await measuredSession(page);
    const idle = await idleRate(cdp);
    const shown = await playground(page, cdp, view);
    // Inside the web view the page's own fetch is closed; reading goes through the shell.
    const bare = webView || view !== "Text" ? null : await bareReading(page, cdp);
    const mode = webView ? "simulated web view" : "plain browser";
    console.log(`playground, ${mode}, ${view} view: ${EVENTS} events, ${((EVENTS * event(0).length) / 1e6).toFixed(1)} MB at ${PER_SECOND}/s`);
    console.log(`  main thread idle: ${idle.toFixed(0)} ms/s`);
    if (bare) console.log(`  bare fetch reading the stream: ${rateFigures(bare)}`);
    console.log(
      `  playground showing it: ${rateFigures(shown)} — goal at most 200 ms/s at the end` +
        (shown.textOk ? "" : "; the last event's text was NOT shown"),
    );
    figures.add(`playground, ${mode}: main thread at the stream's end`, shown.last, "ms/s", { most: 200 });
    figures.reference(await pageReferenceTimes(page));
    await page.close();
  }
  figures.print();
} finally {
  await daemon.close();
  await site.close();
}
