// In Chromium against the stand-in daemon, with the production build: the Sessions screen and the
// sidebar's list with 5,000 sessions on 20 devices (first screenful, and scrolled to the end), one
// "sessions" update, and 10 MB of terminal output replayed into the terminal view. BENCH_TRACE=1
// also prints what the page's main thread did during each update that moves a session (tracing
// slows the page: a run of its own).
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import type { Page } from "playwright-core";
import { decodeSessionSummary, type SessionSummary } from "@/core/records/sessions";
import { decodeStatusAnswer } from "@/core/records/status";
import { startStandin } from "@/test/daemon/server";
import { launchBrowser } from "@/test/e2e/browser";
import { openApp, type Site } from "@/test/e2e/shell-harness";
import { serveFolder } from "@/test/e2e/staticServer";
import { groupSessions } from "@/sessions/list/grouping";
import { manySessionDevices } from "./fixtures.mts";
import { Figures, median, pageReferenceTimes } from "../lib/figures.mjs";
import { recordMainThread } from "../lib/mainThreadTrace.mts";

const figures = new Figures("sessions", "chromium");

const webRoot = join(import.meta.dirname, "../../web");
// This script lives outside web/, so vite is looked up from there.
const { build } = (await import(pathToFileURL(createRequire(join(webRoot, "package.json")).resolve("vite")).href)) as typeof import("vite");
const runs = Number(process.argv[2] ?? 5);

async function builtSite(pageFolder?: string): Promise<Site & { folder: string }> {
  const folder = mkdtempSync(join(tmpdir(), "tesselyn-bench-"));
  await build({
    configFile: join(webRoot, "vite.config.ts"),
    logLevel: "silent",
    ...(pageFolder ? { root: join(webRoot, pageFolder), base: "./" } : {}),
    build: { outDir: folder, emptyOutDir: true },
  });
  const server = await serveFolder(folder);
  const browser = await launchBrowser();
  return {
    url: server.url,
    browser,
    folder,
    close: async () => {
      await browser.close();
      await server.close();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

const summary = (values: number[], goal: string) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)]!.toFixed(0)} ms, min ${sorted[0]!.toFixed(0)}, max ${sorted.at(-1)!.toFixed(0)} (${values.length} runs; goal ${goal})`;
};

// Page helpers, installed before the page's scripts. A windowed list is shown when its items
// carry the whole count and the drawn ones reach the bottom of its scroller's view (or its end).
const pageHelpers = `
window.__scrollerOf = (list) => {
  let at = list.parentElement;
  while (at && !/auto|scroll/.test(getComputedStyle(at).overflowY)) at = at.parentElement;
  return at;
};
window.__screenful = (list, count) => {
  const items = list ? list.querySelectorAll(':scope > [role="listitem"]') : [];
  if (items.length === 0 || items[0].getAttribute("aria-setsize") !== String(count)) return false;
  const view = window.__scrollerOf(list).getBoundingClientRect();
  const bottom = Math.min(view.bottom, list.getBoundingClientRect().bottom);
  let drawn = -Infinity;
  for (const item of items) drawn = Math.max(drawn, item.getBoundingClientRect().bottom);
  return drawn >= bottom - 1;
};
window.__frames = () => new Promise((resolve) => requestAnimationFrame(resolve));
// Scrolls the list's end to the bottom of its scroller's view; resolves with the time until its
// last item is drawn in view.
window.__scrollToEnd = async (list) => {
  const scroller = window.__scrollerOf(list);
  const start = performance.now();
  scroller.scrollTop += list.getBoundingClientRect().bottom - scroller.getBoundingClientRect().bottom;
  for (;;) {
    const items = list.querySelectorAll(':scope > [role="listitem"]');
    const last = items[items.length - 1];
    if (last && last.getAttribute("aria-posinset") === last.getAttribute("aria-setsize")) {
      const box = last.getBoundingClientRect();
      const view = scroller.getBoundingClientRect();
      // Rows drawn for the first time take their measured height, which moves the end a little.
      if (box.top < view.bottom && box.bottom > view.top) return performance.now() - start;
    }
    await window.__frames();
  }
};`;

// Marks the moment the sidebar's list first shows a screenful.
const markList = (count: number) => `${pageHelpers}
new MutationObserver((_, observer) => {
  if (!window.__screenful(document.querySelector('[data-testid="session-list"]'), ${count})) return;
  window.__listAt = performance.now();
  observer.disconnect();
}).observe(document, { childList: true, subtree: true });`;

interface BenchWindow {
  __listAt?: number;
  __changedAt?: number;
  __screenful: (list: Element | null, count: number) => boolean;
  __scrollToEnd: (list: Element) => Promise<number>;
  __frames: () => Promise<void>;
}

const daemon = await startStandin({ port: 0, requireToken: "never" });
daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.0.0", hostname: "bench", accountName: "bench" });
daemon.state.fixtures.sessionDevices = manySessionDevices(5_000, 20);
// Every session and every group heading is an item of the list.
const itemCount = 5_000 + groupSessions({ policy: daemon.state.fixtures.policy, devices: daemon.state.fixtures.sessionDevices }, "device").length;

// The stand-in's own share of an update: serialising 5,000 sessions and writing them out.
const publishing: number[] = [];

type Tracing = "traced" | "untraced";

/** Publishes one change of a session and resolves with the time until its row shows `shows`. */
async function timedUpdate(page: Page, identifier: string, change: Partial<SessionSummary>, shows: string, tracing: Tracing = "untraced"): Promise<number> {
  await page.evaluate(
    ({ identifier, shows }) => {
      const w = window as unknown as BenchWindow;
      w.__changedAt = undefined;
      new MutationObserver((_, observer) => {
        if (document.querySelector(`main [data-session="${identifier}"]`)?.textContent?.includes(shows)) {
          w.__changedAt = Date.now();
          observer.disconnect();
        }
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    },
    { identifier, shows },
  );
  const devices = daemon.state.fixtures.sessionDevices;
  Object.assign(devices.flatMap((device) => device.sessions).find((s) => s.identifier === identifier)!, change);
  const payload = { policy: daemon.state.fixtures.policy, devices: structuredClone(devices) };
  const recording = tracing === "traced" ? await recordMainThread(await page.context().newCDPSession(page), app.folder) : null;
  const sentAt = Date.now();
  daemon.events.publish("sessions", payload);
  publishing.push(Date.now() - sentAt);
  await page
    .waitForFunction(() => (window as unknown as BenchWindow).__changedAt !== undefined, null, { timeout: 30_000 })
    .catch(async (error: unknown) => {
      console.log("streams open:", daemon.events.openCount(), "row:", await page.locator(`main [data-session="${identifier}"]`).textContent());
      throw error;
    });
  const changedAt = await page.evaluate(() => (window as unknown as BenchWindow).__changedAt!);
  if (recording) console.log((await recording.stop())(sentAt, changedAt));
  return changedAt - sentAt;
}

const moving = "s-0-248";
const app = await builtSite();
try {
  const sidebar: number[] = [];
  const sidebarEnd: number[] = [];
  const screen: number[] = [];
  const screenEnd: number[] = [];
  const reordered: number[] = [];
  const inPlace: number[] = [];
  for (let i = 0; i < runs; i++) {
    const page: Page = await openApp(app, { webView: false, daemonUrl: daemon.url, token: "", initScript: markList(itemCount) });
    await page.waitForFunction(() => (window as unknown as BenchWindow).__listAt !== undefined, null, { timeout: 60_000 });
    if (i === 0) figures.reference(await pageReferenceTimes(page));
    sidebar.push(await page.evaluate(() => (window as unknown as BenchWindow).__listAt!));
    sidebarEnd.push(await page.evaluate(() => (window as unknown as BenchWindow).__scrollToEnd(document.querySelector('[data-testid="session-list"]')!)));
    const shown = await page.evaluate(async (count) => {
      const w = window as unknown as BenchWindow;
      const start = performance.now();
      const entry = Array.from(document.querySelectorAll<HTMLButtonElement>('[data-testid="sidebar"] button')).find(
        (b) => b.textContent?.trim() === "Agent sessions" && !b.getAttribute("aria-label"),
      )!;
      entry.click();
      while (!w.__screenful(document.querySelector('main [role="list"]'), count)) await w.__frames();
      return performance.now() - start;
    }, itemCount);
    screen.push(shown);
    // This device's group comes first, and its newest running session moves to its top once it waits.
    const tracing = process.env.BENCH_TRACE ? "traced" : "untraced";
    reordered.push(await timedUpdate(page, moving, { awaitingPermission: true, needsYou: true }, "Waiting for you", tracing));
    // A change that keeps every session in its place.
    inPlace.push(await timedUpdate(page, moving, { attachedClients: 3 }, "3 watching"));
    screenEnd.push(await page.evaluate(() => (window as unknown as BenchWindow).__scrollToEnd(document.querySelector('main [role="list"]')!)));
    Object.assign(daemon.state.fixtures.sessionDevices[0]!.sessions.find((s) => s.identifier === moving)!, {
      awaitingPermission: false,
      needsYou: false,
      attachedClients: 0,
    });
    // A new stream's snapshot carries the last published payload: the next run starts from the fixture.
    delete daemon.state.channels.sessions;
    if (i === runs - 1) figures.reference(await pageReferenceTimes(page));
    await page.close();
  }
  console.log(`sidebar list, 5,000 sessions on 20 devices: page load to the first screenful shown ${summary(sidebar, "1,500 ms")}`);
  console.log(`sidebar list: scrolled to its end, the last row shown ${summary(sidebarEnd, "none set")}`);
  console.log(`Sessions screen, 5,000 sessions: click to the first screenful shown ${summary(screen, "1,500 ms")}`);
  console.log(`Sessions screen: scrolled to its end, the last row shown ${summary(screenEnd, "none set")}`);
  console.log(`one "sessions" update that moves a session, re-rendered: published to row changed ${summary(reordered, "100 ms")}`);
  console.log(`one "sessions" update in place, re-rendered: published to row changed ${summary(inPlace, "100 ms")}`);
  console.log(`  of which the stand-in serialising and writing the update: ${summary(publishing, "none set")}`);
  figures.add("sidebar, 5,000 sessions: page load to the first screenful (median)", median(sidebar), "ms", { most: 1_500 });
  figures.add("Sessions screen, 5,000 sessions: click to the first screenful (median)", median(screen), "ms", { most: 1_500 });
  figures.add('one "sessions" update that moves a session (median)', median(reordered), "ms", { most: 100 });
  figures.add('one "sessions" update in place (median)', median(inPlace), "ms", { most: 100 });
} finally {
  await app.close();
}

const terminal = await builtSite("test/e2e/terminal");
try {
  const times: number[] = [];
  const line = `${"0123456789abcdef".repeat(6)}\r\n`;
  const chunk = line.repeat(Math.floor(65_536 / line.length));
  for (let i = 0; i < runs; i++) {
    const identifier = `t-${i}`;
    daemon.state.fixtures.sessionDevices[0]!.sessions.push(decodeSessionSummary({ identifier, state: "running", agent: "shell" }, "bench"));
    daemon.sessions.ensure("bench", identifier);
    let bytes = 0;
    while (bytes < 10_000_000) {
      daemon.sessions.append("bench", identifier, "output", chunk);
      bytes += chunk.length;
    }
    daemon.sessions.append("bench", identifier, "output", "END-OF-REPLAY\r\n");
    const page = await openApp(terminal, {
      webView: false,
      daemonUrl: daemon.url,
      token: "",
      initScript: `window.__terminalTarget = ${JSON.stringify({ node: "bench", identifier })};`,
    });
    await page.locator(".xterm-rows").waitFor();
    await page.waitForFunction(() => document.querySelector(".xterm-rows")?.textContent?.includes("END-OF-REPLAY"), null, {
      timeout: 120_000,
      polling: 10,
    });
    // The stream stays open, so it has no resource timing of its own: from the page's start.
    times.push(await page.evaluate(() => performance.now()));
    if (i === runs - 1) figures.reference(await pageReferenceTimes(page));
    await page.close();
  }
  console.log(`terminal, 10 MB of output replayed: page load to the last line shown ${summary(times, "2,000 ms")}`);
  figures.add("terminal, 10 MB of output replayed: page load to the last line (median)", median(times), "ms", { most: 2_000 });
  figures.print();
} finally {
  await terminal.close();
  await daemon.close();
}
