// How busy a Chromium page's main thread is while something streams into it: the page's task
// time, sampled through the DevTools protocol, and the rates derived from the samples.
import type { CDPSession, Page } from "playwright-core";

export async function busyMilliseconds(cdp: CDPSession): Promise<number> {
  const { metrics } = (await cdp.send("Performance.getMetrics")) as { metrics: { name: string; value: number }[] };
  return (metrics.find((m) => m.name === "TaskDuration")?.value ?? 0) * 1_000;
}

/** Opens a protocol session on the page with its performance figures switched on. */
export async function measuredSession(page: Page): Promise<CDPSession> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  return cdp;
}

/** The page's busy time per second while it sits idle for two seconds. */
export async function idleRate(cdp: CDPSession): Promise<number> {
  const from = await busyMilliseconds(cdp);
  await new Promise((resolve) => setTimeout(resolve, 2_000));
  return ((await busyMilliseconds(cdp)) - from) / 2;
}

export type Sample = { at: number; busy: number; clock: number };

/** Samples the main thread's busy time every 250 ms until `done` settles. */
export async function sampleUntil(cdp: CDPSession, done: Promise<unknown>): Promise<Sample[]> {
  let finished = false;
  void done.finally(() => (finished = true));
  const samples: Sample[] = [];
  const started = Date.now();
  while (!finished) {
    samples.push({ at: Date.now() - started, busy: await busyMilliseconds(cdp), clock: Date.now() });
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  samples.push({ at: Date.now() - started, busy: await busyMilliseconds(cdp), clock: Date.now() });
  return samples;
}

export type Rates = { seconds: number; early: number; last: number; finish: number };

/**
 * Busy milliseconds per second: over the second before 3 s, over the last two seconds of the
 * stream (ending at `streamEndedAt`, a wall-clock time), and from then until the samples end.
 */
export function rates(samples: Sample[], streamEndedAt: number): Rates {
  const end = samples.at(-1)!;
  const over = (to: Sample, window = 1_000) => {
    const from = samples.filter((s) => s.at <= to.at - window).at(-1) ?? samples[0]!;
    return ((to.busy - from.busy) * 1_000) / Math.max(1, to.at - from.at);
  };
  const early = samples.find((s) => s.at >= 3_000) ?? end;
  const streamEnd = samples.filter((s) => s.clock <= streamEndedAt).at(-1) ?? end;
  return {
    seconds: end.at / 1_000,
    early: over(early),
    // Two seconds: redraws of a long text come a few hundred milliseconds apart.
    last: over(streamEnd, 2_000),
    finish: end.busy - streamEnd.busy,
  };
}

export const rateFigures = (r: Rates) =>
  `${r.early.toFixed(0)} ms/s at 3 s, ${r.last.toFixed(0)} ms/s in the stream's last 2 s, ` +
  `then ${r.finish.toFixed(0)} ms to show it whole (${r.seconds.toFixed(1)} s)`;
