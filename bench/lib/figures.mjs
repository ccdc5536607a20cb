// Figures that compare across runs and machines. Each bench measures, in the same run and the
// same engine as its figures, a reference: a fixed workload timed the same way. A figure's ratio
// to that reference hardly moves with the machine's load, so a goal is judged by the ratio: the
// goal divided by the reference measured on a quiet machine (references.json beside this file).
// Every figure prints its goal, the load average, the reference and both ratios; with
// BENCH_RESULTS set to a file, each figure is also appended to it as a line of JSON, which
// run-all.sh gathers into one table.
import { appendFileSync, readFileSync } from "node:fs";
import { loadavg } from "node:os";

/** The quiet machine's reference per engine, in milliseconds. */
export const quietReferences = JSON.parse(readFileSync(new URL("./references.json", import.meta.url), "utf8"));

/**
 * The fixed workload as a script expression that evaluates to its times in milliseconds (nine
 * runs after one to warm up), the same text in Node, Chromium and WebKit: strings made, hashed, a
 * fifth of them sorted. Each run lasts tens of milliseconds, as the figures' work does: the
 * scheduler lets a short burst run uninterrupted on a loaded machine, so a shorter one would
 * hardly see the load.
 */
export const referenceScript = `(() => {
  const work = () => {
    let hash = 0;
    const kept = [];
    for (let i = 0; i < 400000; i++) {
      const text = "row " + i + " of the fixed work";
      for (let c = 0; c < text.length; c += 3) hash = (hash * 31 + text.charCodeAt(c)) | 0;
      if (i % 5 === 0) kept.push(text);
    }
    kept.sort();
    return hash ^ kept.length;
  };
  const times = [];
  let sink = 0;
  for (let run = 0; run < 10; run++) {
    const start = performance.now();
    sink ^= work();
    if (run > 0) times.push(performance.now() - start);
  }
  globalThis.__referenceSink = sink;
  return times;
})()`;

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** The reference's times in this Node process. */
export const nodeReferenceTimes = () => (0, eval)(referenceScript);

/** The reference's times in a Playwright page. */
export const pageReferenceTimes = (page) => page.evaluate(referenceScript);

/** The load average over the last minute. */
export const loadAverage = () => loadavg()[0];

/**
 * A set of figures measured against one engine's reference ("node", "chromium", "webkit",
 * "native"). Give it reference times as they are measured (before and after the figures is
 * best), add figures, then print them.
 */
export class Figures {
  constructor(bench, engine) {
    this.bench = bench;
    this.engine = engine;
    this.times = [];
    this.loads = [loadAverage()];
    this.figures = [];
  }

  reference(times) {
    this.times.push(...times);
    this.loads.push(loadAverage());
  }

  /**
   * One figure: `goal` is `{ most }` (lower is better, the value a time) or `{ least }` (higher
   * is better, the value a rate); `unit` is printed after the value. A goal with `absolute`
   * (memory, sizes) does not move with the load and is judged by the value itself.
   */
  add(name, value, unit, goal) {
    this.figures.push({ name, value, unit, goal });
    this.loads.push(loadAverage());
  }

  /** Prints every figure and appends them to BENCH_RESULTS when it is set. */
  print() {
    if (this.times.length === 0) throw new Error(`${this.bench}: no reference was measured`);
    const reference = median(this.times);
    const quiet = quietReferences[this.engine];
    const load = Math.max(...this.loads);
    const cores = process.env.BENCH_CPUS ? ` on cores ${process.env.BENCH_CPUS}` : "";
    console.log(`-- ${this.bench}: load ${load.toFixed(1)}${cores}; reference (${this.engine}) ${reference.toFixed(1)} ms, ` +
      `quiet ${quiet} ms, so this run is ${(reference / quiet).toFixed(2)}× slower than quiet`);
    for (const figure of this.figures) {
      const row = judge({ ...figure, bench: this.bench, engine: this.engine, reference, quiet, load });
      const sign = figure.goal.most !== undefined ? "≤" : "≥";
      const goal = figure.goal.most ?? figure.goal.least;
      console.log(`${figure.name}: ${format(figure.value)} ${figure.unit} (goal ${sign} ${format(goal)}) — ` +
        `ratio ${row.ratio.toPrecision(3)}, goal ratio ${row.goalRatio.toPrecision(3)}, as on a quiet machine ` +
        `${format(row.quietValue)} ${figure.unit}: ${row.verdict}`);
      if (process.env.BENCH_RESULTS) appendFileSync(process.env.BENCH_RESULTS, `${JSON.stringify(row)}\n`);
    }
  }
}

const format = (n) => (Math.abs(n) >= 100 ? n.toFixed(0) : Math.abs(n) >= 1 ? n.toFixed(1) : n.toPrecision(2));

/**
 * The ratio is load-free: a time over the reference, a rate times it (per second of reference
 * work). The goal ratio is the goal against the quiet reference; the value "as on a quiet
 * machine" is the figure scaled by how much slower this run's reference was.
 */
export function judge({ bench, engine, name, value, unit, goal, reference, quiet, load }) {
  const lower = goal.most !== undefined;
  const target = lower ? goal.most : goal.least;
  const scale = goal.absolute ? { reference: 1000, quiet: 1000 } : { reference, quiet };
  const ratio = lower ? value / scale.reference : (value * scale.reference) / 1000;
  const goalRatio = lower ? target / scale.quiet : (target * scale.quiet) / 1000;
  const quietValue = lower ? (value * scale.quiet) / scale.reference : (value * scale.reference) / scale.quiet;
  const met = lower ? ratio <= goalRatio : ratio >= goalRatio;
  const within = lower ? ratio <= goalRatio * 1.5 : ratio * 1.5 >= goalRatio;
  const verdict = met ? "met" : within ? "within 1.5×" : "MISSED";
  return { bench, engine, name, value, unit, goal: target, lower, absolute: goal.absolute === true, load, reference, quiet, ratio, goalRatio, quietValue, verdict };
}
