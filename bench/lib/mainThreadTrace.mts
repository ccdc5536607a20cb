// What a Chromium page's main thread spends its time on over a span: the browser's own trace of
// its tasks (script, style, layout, paint...) and a sampled profile of the page's script, summed
// by kind of work and by function. A bench records one when BENCH_TRACE is set, in a run of its
// own: tracing slows the page, so its figures are not the bench's figures.
import { readFileSync } from "node:fs";
import type { CDPSession } from "playwright-core";

type TraceEvent = { name: string; ph: string; ts: number; dur?: number; pid: number; tid: number; args?: Record<string, unknown> };
type ProfileNode = { id: number; callFrame: { functionName: string; url: string; lineNumber: number; columnNumber: number } };
type Profile = { nodes: ProfileNode[]; startTime: number; samples: number[]; timeDeltas: number[] };

export interface Recording {
  /** Ends the recording; the returned function sums the span between two wall-clock times. */
  stop(): Promise<(fromClock: number, toClock: number) => string>;
}

const CATEGORIES = ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "blink", "loading", "toplevel"];

/**
 * Starts tracing and script sampling on the page behind `cdp`. `builtFolder`, the folder the page
 * is served from, lets the summary show the code at each minified function's place.
 */
export async function recordMainThread(cdp: CDPSession, builtFolder: string): Promise<Recording> {
  const events: TraceEvent[] = [];
  cdp.on("Tracing.dataCollected", (data: { value: TraceEvent[] }) => void events.push(...data.value));
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await cdp.send("Tracing.start", { transferMode: "ReportEvents", traceConfig: { includedCategories: CATEGORIES } });
  await cdp.send("Profiler.start");
  // A stamp in the trace at a known wall-clock time pairs the two clocks.
  const { result } = (await cdp.send("Runtime.evaluate", { expression: 'console.timeStamp("bench-clock"), Date.now()', returnByValue: true })) as {
    result: { value: number };
  };
  return {
    async stop() {
      const { profile } = (await cdp.send("Profiler.stop")) as { profile: Profile };
      const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
      await cdp.send("Tracing.end");
      await complete;
      const stamp = events.find((e) => e.name === "TimeStamp" && (e.args?.data as { message?: string } | undefined)?.message === "bench-clock");
      if (!stamp) throw new Error("the trace holds no clock stamp");
      const clocks = { wall: result.value, trace: stamp.ts };
      return (fromClock, toClock) => summary(events, profile, clocks, builtFolder, fromClock, toClock);
    },
  };
}

/** Time within [from, to] of an event spanning [start, end]. */
const overlap = (start: number, end: number, from: number, to: number) => Math.max(0, Math.min(end, to) - Math.max(start, from));

function summary(
  events: TraceEvent[],
  profile: Profile,
  clocks: { wall: number; trace: number },
  builtFolder: string,
  fromClock: number,
  toClock: number,
): string {
  // Trace and profile times are microseconds of one monotonic clock.
  const toMonotonic = (clock: number) => clocks.trace + (clock - clocks.wall) * 1_000;
  const from = toMonotonic(fromClock);
  const to = toMonotonic(toClock);
  const seconds = (to - from) / 1e6;
  const lines: string[] = [];

  // The renderer's main thread: of the threads named so, the one that worked most.
  const mains = new Set(events.filter((e) => e.ph === "M" && e.name === "thread_name" && e.args?.name === "CrRendererMain").map((e) => `${e.pid}:${e.tid}`));
  const spans = events.filter((e) => e.ph === "X" && e.dur !== undefined && mains.has(`${e.pid}:${e.tid}`));
  const work = new Map<string, number>();
  for (const e of spans) if (e.name === "RunTask" || e.name === "ThreadControllerImpl::RunTask") work.set(`${e.pid}:${e.tid}`, (work.get(`${e.pid}:${e.tid}`) ?? 0) + e.dur!);
  const main = [...work.entries()].sort((a, b) => b[1] - a[1])[0]?.[0];
  const ownSpans = spans.filter((e) => `${e.pid}:${e.tid}` === main).sort((a, b) => a.ts - b.ts || b.dur! - a.dur!);

  // Self time by event name: an event's time less that of the events nested in it.
  const self = new Map<string, number>();
  const counts = new Map<string, number>();
  let tasks = 0;
  const open: { event: TraceEvent; end: number }[] = [];
  const add = (name: string, amount: number) => self.set(name, (self.get(name) ?? 0) + amount);
  for (const event of ownSpans) {
    const end = event.ts + event.dur!;
    while (open.length > 0 && open.at(-1)!.end <= event.ts) open.pop();
    const inside = overlap(event.ts, end, from, to);
    if (inside > 0) counts.set(event.name, (counts.get(event.name) ?? 0) + 1);
    add(event.name, inside);
    if (open.length > 0) add(open.at(-1)!.event.name, -inside);
    else tasks += inside;
    open.push({ event, end });
  }
  lines.push(`main thread over ${seconds.toFixed(1)} s: ${(tasks / 1e3 / seconds).toFixed(0)} ms/s in tasks; self time by kind, ms/s (times a second):`);
  for (const [name, time] of [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 20)) {
    const times = (counts.get(name) ?? 0) / seconds;
    if (time / 1e3 / seconds >= 0.5) lines.push(`  ${(time / 1e3 / seconds).toFixed(1).padStart(6)}  ${name} (${times.toFixed(0)})`);
  }

  // Script self time by function, from the samples.
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const functions = new Map<string, number>();
  let at = profile.startTime + (profile.timeDeltas[0] ?? 0);
  for (let i = 0; i < profile.samples.length; i += 1) {
    const next = at + (profile.timeDeltas[i + 1] ?? 0);
    const inside = overlap(at, next, from, to);
    const frame = byId.get(profile.samples[i]!)!.callFrame;
    if (inside > 0 && frame.functionName !== "(idle)") {
      const key = frame.url === "" ? frame.functionName || "(native)" : `${frame.functionName || "(anonymous)"} ${frame.url.split("/").at(-1)}:${frame.lineNumber + 1}:${frame.columnNumber + 1}${excerpt(builtFolder, frame)}`;
      functions.set(key, (functions.get(key) ?? 0) + inside);
    }
    at = next;
  }
  lines.push("script self time by function, ms/s:");
  for (const [name, time] of [...functions.entries()].sort((a, b) => b[1] - a[1]).slice(0, 20)) {
    if (time / 1e3 / seconds >= 0.5) lines.push(`  ${(time / 1e3 / seconds).toFixed(1).padStart(6)}  ${name}`);
  }
  return lines.join("\n");
}

const sources = new Map<string, string[] | null>();

/** The code at a minified frame's place, read from the served build, so the function can be told. */
function excerpt(folder: string, frame: ProfileNode["callFrame"]): string {
  if (!frame.url.includes("/assets/")) return "";
  const file = frame.url.slice(frame.url.indexOf("/assets/"));
  if (!sources.has(file)) {
    try {
      sources.set(file, readFileSync(folder + file, "utf8").split("\n"));
    } catch {
      sources.set(file, null);
    }
  }
  const line = sources.get(file)?.[frame.lineNumber];
  return line === undefined ? "" : `  «${line.slice(frame.columnNumber, frame.columnNumber + 70)}»`;
}
