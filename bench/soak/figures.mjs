// The soak bench's figures: readings of each process over time, turned into start and end
// values, CPU use and least-squares slopes per minute, per process and for all together.

/** The slope of y over x by least squares; 0 with fewer than two distinct x. */
export function slope(points) {
  const n = points.length;
  if (n < 2) return 0;
  const mx = points.reduce((s, [x]) => s + x, 0) / n;
  const my = points.reduce((s, [, y]) => s + y, 0) / n;
  let sxx = 0;
  let sxy = 0;
  for (const [x, y] of points) {
    sxx += (x - mx) ** 2;
    sxy += (x - mx) * (y - my);
  }
  return sxx === 0 ? 0 : sxy / sxx;
}

/**
 * Figures of one process (or of all together) over readings [{ t (seconds), cpuSeconds,
 * pssKiB, anonymousKiB, threads, fds }]: CPU in percent of one core over the span, memory in MiB, and each
 * slope per minute. Null for fewer than two readings.
 */
export function figuresOf(readings) {
  if (readings.length < 2) return null;
  const first = readings[0];
  const last = readings.at(-1);
  const minutes = (last.t - first.t) / 60;
  const per = (field, scale = 1) => slope(readings.map((r) => [r.t / 60, r[field] / scale]));
  return {
    minutes,
    cpuPercent: ((last.cpuSeconds - first.cpuSeconds) / (last.t - first.t)) * 100,
    pss: [first.pssKiB / 1024, last.pssKiB / 1024, per("pssKiB", 1024)],
    // A process's anonymous pages: unlike its PSS they do not move when another process sharing
    // its libraries starts or ends (another soak's web view).
    anonymous: per("anonymousKiB", 1024),
    threads: [first.threads, last.threads, per("threads")],
    fds: [first.fds, last.fds, per("fds")],
  };
}

/**
 * Splits samples ({ t, processes: [reading] }) within [from, to] into one series per pid, and
 * one for all together made of the samples in which every pid that lived through the whole span
 * was read (a process that came or went midway is left out of the total, not counted as a jump).
 */
export function seriesOf(samples, from = -Infinity, to = Infinity) {
  const within = samples.filter((s) => s.t >= from && s.t <= to);
  const byPid = new Map();
  for (const sample of within) {
    for (const reading of sample.processes) {
      const series = byPid.get(reading.pid) ?? { pid: reading.pid, name: reading.name, readings: [] };
      series.readings.push({ t: sample.t, ...reading });
      byPid.set(reading.pid, series);
    }
  }
  const lasting = [...byPid.values()].filter(
    (s) => s.readings[0].t === within[0]?.t && s.readings.at(-1).t === within.at(-1)?.t,
  );
  const pids = new Set(lasting.map((s) => s.pid));
  const total = within.map((sample) => {
    const sum = { t: sample.t, cpuSeconds: 0, pssKiB: 0, anonymousKiB: 0, threads: 0, fds: 0 };
    for (const r of sample.processes) {
      if (!pids.has(r.pid)) continue;
      sum.cpuSeconds += r.cpuSeconds;
      sum.pssKiB += r.pssKiB;
      sum.anonymousKiB += r.anonymousKiB;
      sum.threads += r.threads;
      sum.fds += r.fds;
    }
    return sum;
  });
  return { processes: [...byPid.values()], total, lasting: lasting.length };
}

const signed = (n, digits) => `${n >= 0 ? "+" : ""}${n.toFixed(digits)}`;

/** The table of one span: a row per process and one for all together. */
export function table(samples, from, to, memoryGoal) {
  const { processes, total, lasting } = seriesOf(samples, from, to);
  const rows = [["process", "pid", "CPU %", "PSS MiB start→end", "MiB/min", "anon MiB/min", "threads", "/min", "fds", "/min"]];
  const row = (name, pid, f) =>
    rows.push([name, String(pid), f.cpuPercent.toFixed(2), `${f.pss[0].toFixed(1)}→${f.pss[1].toFixed(1)}`,
      signed(f.pss[2], 3), signed(f.anonymous, 3), `${f.threads[0]}→${f.threads[1]}`, signed(f.threads[2], 2), `${f.fds[0]}→${f.fds[1]}`,
      signed(f.fds[2], 2)]);
  for (const p of processes) {
    const f = figuresOf(p.readings);
    if (f) row(p.name, p.pid, f);
  }
  const all = figuresOf(total);
  if (all) row(`all ${lasting} together`, "", all);
  const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
  const lines = rows.map((r) => r.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i]))).join("  "));
  if (all && memoryGoal !== undefined) {
    const ok = Math.abs(all.pss[2]) <= memoryGoal;
    lines.push(`memory slope of all together: ${signed(all.pss[2], 3)} MiB/min (goal: within ±${memoryGoal}) ${ok ? "met" : "MISSED"}`);
  }
  return { text: lines.join("\n"), all };
}
