// Drives the program's page through large calls and answers while strace watches the main
// thread's poll() calls: the time between leaving one poll and entering the next is time the
// main loop did not wait for events, so its longest stretch is the longest stall. On a loaded
// machine that time includes waiting for a core. With BENCH_PERF=<file>, perf records the main
// thread's call stacks into that file instead (no stall figures then).
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { privateHome } from "../../tests/e2e-common/private_home.mjs";
import { Figures, referenceScript } from "../lib/figures.mjs";

const [program, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText);
const size = 64 << 20;
const { home, env } = privateHome("tesselyn-bench-bridge-");

// The daemon's port answers one large body and nothing else.
const big = Buffer.alloc(size, 7);
// The page marks when each phase starts, on the same clock as strace's timestamps.
const marks = [];
const server = createServer((req, res) => {
  if (req.url.startsWith("/mark/")) {
    marks.push({ phase: req.url.slice(6), at: Date.now() / 1000 });
    res.writeHead(204);
    res.end();
  } else if (req.url === "/big") {
    res.writeHead(200, { "content-type": "application/octet-stream", "content-length": String(size) });
    res.end(big);
  } else {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((resolve) => server.listen(36121, "127.0.0.1", resolve));

const script = `
  const h = window.__TESSELYN_HOST__;
  const mark = async (phase) => {
    const rid = await h.invoke("plugin:http|fetch", { clientConfig: { method: "GET",
      url: "http://127.0.0.1:36121/mark/" + phase, headers: [], data: null } });
    await h.invoke("plugin:http|fetch_send", { rid });
  };
  const rounds = [];
  for (let i = 0; i < ${rounds}; i++) {
    const round = {};
    await mark("call");
    let t = performance.now();
    await h.invoke("installed_as_appimage", {}, { body: new Uint8Array(${size}) });
    round.callMs = Math.round(performance.now() - t);
    await mark("answer");
    t = performance.now();
    const rid = await h.invoke("plugin:http|fetch", { clientConfig: { method: "GET",
      url: "http://127.0.0.1:36121/big", headers: [], data: null } });
    await h.invoke("plugin:http|fetch_send", { rid });
    let bytes = 0, pieces = 0;
    for (;;) {
      // Each piece ends with one byte: 1 when the body ended with it.
      const piece = new Uint8Array(await h.invoke("plugin:http|fetch_read_body", { rid }));
      bytes += piece.length - 1;
      pieces++;
      if (piece[piece.length - 1] === 1) break;
    }
    round.answerMs = Math.round(performance.now() - t);
    round.bytes = bytes;
    round.pieces = pieces;
    rounds.push(round);
  }
  await mark("end");
  // The reference, in the same page after the rounds.
  return { rounds, reference: ${referenceScript} };`;
const scriptPath = join(home, "script.js");
writeFileSync(scriptPath, script);

const child = spawn(program, [], { env: { ...env, TESSELYN_TEST_SCRIPT: scriptPath }, stdio: ["ignore", "pipe", "inherit"] });
const trace = join(home, "poll.trace");
const strace = process.env.BENCH_PERF ? spawn("perf", ["record", "--call-graph", "dwarf,16384", "-F", "300", "-t", String(child.pid), "-o", process.env.BENCH_PERF], { stdio: "ignore" }) : spawn("strace", ["-p", String(child.pid), "-e", "trace=poll,ppoll", "-ttt", "-T", "-o", trace],
  { stdio: "ignore" });
let output = "";
const result = await new Promise((resolve, reject) => {
  child.stdout.on("data", (chunk) => {
    output += chunk;
    const line = output.split("\n").find((l) => l.startsWith("TESSELYN-TEST-RESULT ") || l.startsWith("TESSELYN-TEST-ERROR "));
    if (line) resolve(line);
  });
  child.on("exit", (code, signal) => reject(new Error(`the program ended (${code ?? signal}) before its result`)));
});
strace.kill("SIGINT");
await new Promise((resolve) => strace.on("exit", resolve));
child.kill("SIGTERM");
server.close();
if (!result.startsWith("TESSELYN-TEST-RESULT ")) throw new Error(result);
const { rounds: measured, reference } = JSON.parse(result.slice("TESSELYN-TEST-RESULT ".length));

if (process.env.BENCH_PERF) {
  console.log(`the main thread's call stacks are in ${process.env.BENCH_PERF}`);
  process.exit(0);
}

// Lines: "<start> poll(...) = n <duration>". Only the gaps while a phase of the page's script
// runs count: start-up (loading the page) is not what is measured here.
const polls = readFileSync(trace, "utf8").split("\n")
  .map((l) => l.match(/^(\d+\.\d+) p?poll\(.*<(\d+\.\d+)>$/))
  .filter(Boolean)
  .map((m) => ({ start: Number(m[1]), end: Number(m[1]) + Number(m[2]) }));
const gaps = { call: [], answer: [] };
for (let i = 1; i < polls.length; i++) {
  const at = polls[i - 1].end;
  const phase = marks.filter((m) => m.at <= at).at(-1)?.phase;
  if (phase in gaps) gaps[phase].push((polls[i].start - at) * 1000);
}
const longest = (list) => list.sort((a, b) => b - a).slice(0, 5).map((g) => g.toFixed(1)).join(", ");
console.log(`rounds of a ${size >> 20} MiB call and a ${size >> 20} MiB answer read through the bridge:`);
for (const r of measured) console.log(`  call ${r.callMs} ms, answer ${r.answerMs} ms (${r.bytes} bytes in ${r.pieces} pieces)`);
for (const phase of Object.keys(gaps))
  console.log(`main thread while the ${phase}s run: ${gaps[phase].length} waits; longest stalls ${longest(gaps[phase])} ms`);
const figures = new Figures("bridge", "webkit");
figures.reference(reference);
figures.add("longest main-thread stall while 64 MiB calls and answers cross the bridge",
  Math.max(0, ...gaps.call, ...gaps.answer), "ms", { most: 50 });
figures.print();
process.exit(0);
