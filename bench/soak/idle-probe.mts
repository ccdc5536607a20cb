// What runs while nothing happens, counted in the real page: the production build in Chromium's
// simulated web view against the soak's stand-in daemon (the demo's data, nothing moving), left
// on one screen. Over a span it counts timers set and fired (by their delay), animation frames,
// host calls (daemon requests by path), React commits, changes to the document, style
// recalculations and layouts, and the main thread's busy time, each per minute. With
// --heap-minutes it then compares the script heap after a forced collection at the start and
// at the end of that many more idle minutes, by what the objects are.
// Usage (from web/): npx tsx ../bench/soak/idle-probe.mts [--on chat|network|TEXT (default chat: the
//          first chat; TEXT: the sidebar entry with that text)] [--seconds S (default 60)]
//          [--heap-minutes M (default 0: no heap comparison)]
import { parseArgs } from "node:util";
import type { CDPSession, Page } from "playwright-core";
import { decodeStatusAnswer } from "@/core/records/status";
import { playDemoTranscripts } from "@/test/daemon/demo/transcripts";
import { initialFixtures } from "@/test/daemon/fixtures/index";
import { startStandin } from "@/test/daemon/server";
import { openApp, openSite } from "@/test/e2e/shell-harness";
import { busyMilliseconds, measuredSession } from "../lib/mainThread.mts";
import { heapByKind, heapGrowth } from "./heapSummary.mts";

const { values: o } = parseArgs({
  options: {
    on: { type: "string", default: "chat" },
    seconds: { type: "string", default: "60" },
    "heap-minutes": { type: "string", default: "0" },
  },
});
const seconds = Number(o.seconds);
const heapMinutes = Number(o["heap-minutes"]);
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs in the page before its scripts: counts what the page schedules and what React commits.
function installCounters(): void {
  const counts = new Map<string, number>();
  const bump = (key: string) => counts.set(key, (counts.get(key) ?? 0) + 1);
  const delayKey = (ms: unknown) => `${Math.round(Number(ms) || 0)} ms`;
  const { setTimeout: realTimeout, setInterval: realInterval, requestAnimationFrame: realFrame } = window;
  const counted = (name: string, callback: unknown) =>
    typeof callback === "function"
      ? (...args: unknown[]) => {
          bump(`${name} fired`);
          return (callback as (...a: unknown[]) => unknown)(...args);
        }
      : callback;
  window.setTimeout = ((callback: unknown, ms?: number, ...rest: unknown[]) => {
    bump(`timeout set, ${delayKey(ms)}`);
    return realTimeout(counted(`timeout ${delayKey(ms)}`, callback) as TimerHandler, ms, ...rest);
  }) as typeof setTimeout;
  window.setInterval = ((callback: unknown, ms?: number, ...rest: unknown[]) => {
    bump(`interval set, ${delayKey(ms)}`);
    return realInterval(counted(`interval ${delayKey(ms)}`, callback) as TimerHandler, ms, ...rest);
  }) as typeof setInterval;
  window.requestAnimationFrame = (callback) => realFrame(counted("animation frame", callback) as FrameRequestCallback);
  // React reports every commit to a development tools hook when one is present, also in production.
  Object.defineProperty(window, "__REACT_DEVTOOLS_GLOBAL_HOOK__", {
    value: {
      supportsFiber: true,
      renderers: new Map(),
      inject: () => 1,
      checkDCE: () => undefined,
      onScheduleFiberRoot: () => undefined,
      onCommitFiberRoot: () => bump("React commit"),
      onCommitFiberUnmount: () => undefined,
      onPostCommitFiberRoot: () => undefined,
    },
  });
  new MutationObserver((records) => {
    for (const record of records) bump(`document ${record.type}${record.attributeName ? ` ${record.attributeName}` : ""}`);
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  Object.defineProperty(window, "__probe", {
    value: {
      take: () => {
        const taken = Object.fromEntries(counts);
        counts.clear();
        return taken;
      },
    },
  });
}

interface HostCall {
  cmd: string;
  args: { clientConfig?: { method: string; url: string } };
}

/** Host calls since the last look, by command and, for daemon requests, by method and path; the record is emptied. */
async function takeHostCalls(page: Page): Promise<Record<string, number>> {
  const calls = await page.evaluate(() => {
    const w = window as unknown as { __hostCalls: HostCall[]; __shellCalls: HostCall[] };
    const taken = [...w.__hostCalls, ...w.__shellCalls];
    w.__hostCalls.length = 0;
    w.__shellCalls.length = 0;
    return taken;
  });
  const counts: Record<string, number> = {};
  for (const call of calls) {
    const config = call.args.clientConfig;
    const key = config ? `request ${config.method} ${new URL(config.url).pathname}` : `host ${call.cmd}`;
    counts[key] = (counts[key] ?? 0) + 1;
  }
  return counts;
}

async function metrics(cdp: CDPSession): Promise<Record<string, number>> {
  const { metrics } = (await cdp.send("Performance.getMetrics")) as { metrics: { name: string; value: number }[] };
  return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
}

async function collectedHeap(cdp: CDPSession): Promise<number> {
  await cdp.send("HeapProfiler.collectGarbage");
  const { usedSize } = (await cdp.send("Runtime.getHeapUsage")) as { usedSize: number };
  return usedSize;
}

async function heapSnapshot(cdp: CDPSession): Promise<string> {
  const chunks: string[] = [];
  const onChunk = ({ chunk }: { chunk: string }) => chunks.push(chunk);
  cdp.on("HeapProfiler.addHeapSnapshotChunk", onChunk);
  await cdp.send("HeapProfiler.takeHeapSnapshot", { reportProgress: false });
  cdp.off("HeapProfiler.addHeapSnapshotChunk", onChunk);
  return chunks.join("");
}

const site = await openSite();
const daemon = await startStandin({ port: 0, token: "probe-token", requireToken: "always" });
const status = decodeStatusAnswer({ enrolled: true, daemonVersion: "0.0.0-probe", hostname: "atlas", accountName: "ada" });
daemon.state.status = status;
daemon.state.fixtures = initialFixtures(status.hostname);
const live = playDemoTranscripts(daemon.sessions, status.hostname, 1_500, 1);
// The request log only grows; the probe counts requests in the page instead.
const forget = setInterval(() => (daemon.log.length = 0), 10_000);

try {
  // TypeScript runners may wrap named inner functions in a `__name` helper that the page lacks.
  const page = await openApp(site, { webView: true, daemonUrl: daemon.url, token: "probe-token", initScript: `var __name = (target) => target;(${installCounters.toString()})()` });
  await page.getByTestId("main-layout").waitFor();
  if (o.on === "chat") {
    await page.getByTestId("sidebar").getByTestId("chat-list").getByRole("button").first().click();
    await page.getByTestId("chat-screen").waitFor();
  } else if (o.on !== "network") {
    // Any other screen by the text of its sidebar entry, as the soak's idle screens are chosen.
    await page.getByTestId("sidebar").getByText(o.on, { exact: true }).first().click();
  }
  const cdp = await measuredSession(page);
  // Start-up work settles first: the first answers, the screen's own loading.
  await sleep(10_000);
  await page.evaluate(() => (window as unknown as { __probe: { take(): unknown } }).__probe.take());
  await takeHostCalls(page);
  const before = await metrics(cdp);
  const busyBefore = await busyMilliseconds(cdp);
  await sleep(seconds * 1_000);
  const busy = (await busyMilliseconds(cdp)) - busyBefore;
  const after = await metrics(cdp);
  const counts = {
    ...(await page.evaluate(() => (window as unknown as { __probe: { take(): Record<string, number> } }).__probe.take())),
    ...(await takeHostCalls(page)),
  };
  const perMinute = (n: number) => ((n * 60) / seconds).toFixed(1);
  console.log(`== still on the ${o.on} screen, ${seconds} s (load ${(await import("node:os")).loadavg()[0]!.toFixed(1)}) ==`);
  for (const [what, n] of Object.entries(counts).sort((a, b) => b[1] - a[1])) console.log(`${perMinute(n).padStart(8)} /min  ${what}`);
  for (const name of ["RecalcStyleCount", "LayoutCount"]) console.log(`${perMinute(after[name]! - before[name]!).padStart(8)} /min  ${name}`);
  console.log(`main thread busy: ${(busy / seconds).toFixed(2)} ms/s`);

  if (heapMinutes > 0) {
    await takeHostCalls(page);
    const heapBefore = await collectedHeap(cdp);
    const first = heapByKind(await heapSnapshot(cdp));
    await sleep(heapMinutes * 60_000);
    await takeHostCalls(page);
    const heapAfter = await collectedHeap(cdp);
    const last = heapByKind(await heapSnapshot(cdp));
    const mib = (bytes: number) => (bytes / 1024 / 1024).toFixed(2);
    console.log(`\n== script heap after collection over ${heapMinutes} idle min: ${mib(heapBefore)} -> ${mib(heapAfter)} MiB ` +
      `(${((heapAfter - heapBefore) / 1024 / heapMinutes).toFixed(1)} KiB/min) ==`);
    for (const row of heapGrowth(first, last).slice(0, 25))
      console.log(`${row.bytes.toString().padStart(10)} B ${row.count.toString().padStart(7)} objects  ${row.kind}`);
    const detached = (summary: typeof first) => [...summary.values()].reduce((n, s) => n + s.detached, 0);
    console.log(`detached document nodes: ${detached(first)} -> ${detached(last)}`);
  }
  await page.close();
} finally {
  live.stop();
  clearInterval(forget);
  await daemon.close();
  await site.close();
}
