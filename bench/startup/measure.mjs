// Starts the program and the bare window in turn, and prints for each: time from process start
// to the page's first contentful paint, memory (PSS) of the process and its web-view processes
// 5 s after start, and, for the program, bridge round trips per second. The reference runs in
// the program's page after the round trips.
// Usage: node measure.mjs <program> <bare window> <web dist> [runs]
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Figures, median, referenceScript } from "../lib/figures.mjs";
import { pssMiB } from "../lib/procfs.mjs";

const [program, bare, dist, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);
const work = mkdtempSync(join(tmpdir(), "tesselyn-bench-"));

const firstPaint = `
  const entry = await new Promise((resolve) => {
    const found = performance.getEntriesByName("first-contentful-paint")[0];
    if (found) return resolve(found);
    new PerformanceObserver((list) => resolve(list.getEntries()[0])).observe({ type: "paint", buffered: true });
  });
  const r = { paint: performance.timeOrigin + entry.startTime };`;
const withRoundTrips = `${firstPaint}
  const h = window.__TESSELYN_HOST__;
  let calls = 0;
  const start = performance.now();
  while (performance.now() - start < 1500) { await h.invoke("updater_key_present"); calls++; }
  r.roundTrips = calls / ((performance.now() - start) / 1000);
  r.reference = ${referenceScript};
  return r;`;
writeFileSync(join(work, "app.js"), withRoundTrips);
writeFileSync(join(work, "bare.js"), `${firstPaint} return r;`);

function once(command, args, env, tag) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ["ignore", "pipe", "ignore"] });
    let out = "";
    let result;
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const line = out.split("\n").find((l) => l.startsWith(tag));
      if (line && !result) result = JSON.parse(line.slice(tag.length));
    });
    let memory;
    setTimeout(() => (memory = pssMiB(child.pid)), 5000);
    const finish = setInterval(() => {
      if (memory === undefined || (!result && Date.now() - started < 60000)) return;
      clearInterval(finish);
      child.kill("SIGTERM");
      if (!result) return reject(new Error(`${command}: no result within 60 s`));
      resolve({ paint: result.paint - started, memory, roundTrips: result.roundTrips, reference: result.reference });
    }, 50);
  });
}

const app = [], base = [];
for (let i = 0; i < runs; i++) {
  const home = join(work, `home-${i}`);
  const runtime = join(home, "run");
  const env = { HOME: home, XDG_RUNTIME_DIR: runtime };
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  base.push(await once(bare, [dist, join(work, "bare.js")], env, "BARE-RESULT "));
  app.push(await once(program, [], { ...env, TESSELYN_TEST_SCRIPT: join(work, "app.js") }, "TESSELYN-TEST-RESULT "));
}
rmSync(work, { recursive: true, force: true });

const figures = new Figures("startup", "webkit");
for (const run of app) figures.reference(run.reference);
const f = (n) => n.toFixed(1);
const paintApp = median(app.map((r) => r.paint)), paintBare = median(base.map((r) => r.paint));
const memApp = median(app.map((r) => r.memory)), memBare = median(base.map((r) => r.memory));
console.log(`runs: ${runs} each, medians`);
console.log(`first paint after process start: program ${f(paintApp)} ms, bare window ${f(paintBare)} ms, ` +
  `difference ${f(paintApp - paintBare)} ms (goal: at most 150), ratio ${(paintApp / paintBare).toFixed(2)}`);
console.log(`memory (PSS, all processes) after 5 s: program ${f(memApp)} MiB, bare window ${f(memBare)} MiB, ` +
  `difference ${f(memApp - memBare)} MiB (goal: at most 40), ratio ${(memApp / memBare).toFixed(2)}`);
figures.add("first paint after process start, program minus bare window", paintApp - paintBare, "ms", { most: 150 });
figures.add("memory (PSS, all processes) after 5 s, program minus bare window", memApp - memBare, "MiB", { most: 40, absolute: true });
figures.add("bridge round trips (updater_key_present, sequential)", median(app.map((r) => r.roundTrips)), "/s", { least: 2_000 });
figures.print();
