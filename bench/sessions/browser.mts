// In Chromium against the stand-in daemon, with the production build: the Sessions screen and the
// sidebar's list with 5,000 sessions on 20 devices, one "sessions" update, and 10 MB of terminal
// output replayed into the terminal view.
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import type { Page } from "playwright-core";
import { decodeSessionSummary } from "@/core/records/sessions";
import { decodeStatusAnswer } from "@/core/records/status";
import { startStandin } from "@/test/daemon/server";
import { launchBrowser } from "@/test/e2e/browser";
import { openApp, type Site } from "@/test/e2e/shell-harness";
import { serveFolder } from "@/test/e2e/staticServer";
import { manySessionDevices } from "./fixtures.mts";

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

// Marks the moment the sidebar's list (rendered whole, in one commit) enters the document.
const markList = `new MutationObserver((_, observer) => {
  if (!document.querySelector('[data-testid="session-list"]')) return;
  window.__listAt = performance.now();
  observer.disconnect();
}).observe(document, { childList: true, subtree: true });`;

const daemon = await startStandin({ port: 0, requireToken: "never" });
daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.0.0", hostname: "bench", accountName: "bench" });
daemon.state.fixtures.sessionDevices = manySessionDevices(5_000, 20);

const app = await builtSite();
try {
  const sidebar: number[] = [];
  const screen: number[] = [];
  const update: number[] = [];
  for (let i = 0; i < runs; i++) {
    const page: Page = await openApp(app, { webView: false, daemonUrl: daemon.url, token: "", initScript: markList });
    await page.locator('[data-testid="session-list"]').waitFor({ timeout: 60_000 });
    sidebar.push(await page.evaluate(() => (window as unknown as { __listAt: number }).__listAt));
    const shown = await page.evaluate(async () => {
      const start = performance.now();
      const entry = Array.from(document.querySelectorAll<HTMLButtonElement>('[data-testid="sidebar"] button')).find(
        (b) => b.textContent?.trim() === "Agent sessions" && !b.getAttribute("aria-label"),
      )!;
      entry.click();
      while (document.querySelectorAll('[data-testid="session-row"]').length < 5_000) {
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
      return performance.now() - start;
    });
    screen.push(shown);
    // One session changes; the time until its row shows the change.
    await page.evaluate(() => {
      const w = window as unknown as { __changedAt: number };
      new MutationObserver((_, observer) => {
        if (document.querySelector('[data-session="s-3-1"]')?.textContent?.includes("Waiting for you")) {
          w.__changedAt = Date.now();
          observer.disconnect();
        }
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    const devices = daemon.state.fixtures.sessionDevices;
    const session = devices[3]!.sessions.find((s) => s.identifier === "s-3-1")!;
    const before = session.awaitingPermission;
    session.awaitingPermission = true;
    session.needsYou = true;
    const sentAt = Date.now();
    daemon.events.publish("sessions", { policy: daemon.state.fixtures.policy, devices: structuredClone(devices) });
    await page
      .waitForFunction(() => (window as unknown as { __changedAt?: number }).__changedAt !== undefined, null, { timeout: 30_000 })
      .catch(async (error: unknown) => {
        console.log("streams open:", daemon.events.openCount(), "row:", await page.locator('[data-session="s-3-1"]').textContent());
        throw error;
      });
    update.push((await page.evaluate(() => (window as unknown as { __changedAt: number }).__changedAt)) - sentAt);
    session.awaitingPermission = before;
    session.needsYou = before;
    // A new stream's snapshot carries the last published payload: the next run starts from the fixture.
    delete daemon.state.channels.sessions;
    await page.close();
  }
  console.log(`sidebar list, 5,000 sessions on 20 devices: page load to list shown ${summary(sidebar, "1,500 ms")}`);
  console.log(`Sessions screen, 5,000 sessions: click to every row shown ${summary(screen, "1,500 ms")}`);
  console.log(`one "sessions" update re-rendered: published to row changed ${summary(update, "100 ms")}`);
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
    await page.close();
  }
  console.log(`terminal, 10 MB of output replayed: page load to the last line shown ${summary(times, "2,000 ms")}`);
} finally {
  await terminal.close();
  await daemon.close();
}
