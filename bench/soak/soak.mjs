// The soak bench's driver: runs the real program, visible, against the soak stand-in daemon
// under the display, session bus and network it is given (run.sh makes them its own), cuts the
// daemon's connections and restarts it, samples every process of the program, restarts the
// program when it ends by itself, and prints the figures. Exits 1 when anything crashed.
// Usage: node soak.mjs --program P --out DIR --tray-host T [--minutes M] [--cuts N]
//          [--restarts N] [--sample-seconds S] [--warmup-seconds W] [--step-ms MS]
//          [--click-seconds S] [--seed N] [--idle [--idle-on network|chat|settings] [--hidden-minutes M]
//          [--pointer-away] [--gpu-bar-off]] [--under-gdb]
import { spawn, spawnSync } from "node:child_process";
import { appendFileSync, closeSync, copyFileSync, existsSync, mkdirSync, openSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { Figures, nodeReferenceTimes } from "../lib/figures.mjs";
import { descendants, readProcess } from "../lib/procfs.mjs";
import { privateHome } from "../../tests/e2e-common/private_home.mjs";
import { screenshot } from "../../tests/e2e-common/screenshot.mjs";
import { table } from "./figures.mjs";
import { startHelper } from "./helper.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const web = join(here, "../../web");
const { values: o } = parseArgs({
  options: {
    program: { type: "string" },
    out: { type: "string" },
    "tray-host": { type: "string" },
    minutes: { type: "string" },
    cuts: { type: "string", default: "0" },
    restarts: { type: "string" },
    "sample-seconds": { type: "string", default: "5" },
    "warmup-seconds": { type: "string" },
    "step-ms": { type: "string", default: "1500" },
    "click-seconds": { type: "string", default: "15" },
    seed: { type: "string", default: "1" },
    idle: { type: "boolean", default: false },
    "idle-on": { type: "string", default: "network" },
    "pointer-away": { type: "boolean", default: false },
    "gpu-bar-off": { type: "boolean", default: false },
    "hidden-minutes": { type: "string" },
    "under-gdb": { type: "boolean", default: false },
    "keep-cores": { type: "string", default: "5" },
  },
});
const program = o.program;
const out = o.out;
const idle = o.idle;
const minutes = Number(o.minutes ?? (idle ? 2 : 30));
// A long look at the visible window need not wait as long again hidden, where nothing draws.
const hiddenMinutes = idle ? Number(o["hidden-minutes"] ?? minutes) : 0;
const cuts = idle ? 0 : Number(o.cuts);
const restarts = idle ? 0 : Number(o.restarts ?? (cuts > 0 ? 2 : 0));
const sampleMs = Number(o["sample-seconds"]) * 1000;
const warmupMs = Number(o["warmup-seconds"] ?? (idle ? 30 : 60)) * 1000;
const stepMs = Number(o["step-ms"]);
const clickMs = idle ? 0 : Number(o["click-seconds"]) * 1000;
const MEMORY_GOAL = 0.2; // MiB per minute, either way
const CPU_GOALS = { visible: 2, hidden: 0.5 }; // percent of one core

const began = Date.now();
const now = () => (Date.now() - began) / 1000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const stamp = () => `[${now().toFixed(1).padStart(7)} s]`;
function note(text) {
  const line = `${stamp()} ${text}`;
  console.log(line);
  appendFileSync(join(out, "events.log"), `${line}\n`);
}
// Repeatable moments: the same seed gives the same timeline.
let seed = Number(o.seed) >>> 0;
function random() {
  seed = (seed + 0x6d2b79f5) >>> 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}

// ---- the tray, the stand-in daemon and the program ----

const { home, env } = privateHome("tesselyn-soak-");
const tray = startHelper(o["tray-host"], [], { env });
if (!(await tray.next((l) => l === "ready", 30_000))) throw new Error("the tray host did not start");

const standinArgs = [home, "--minutes", String(minutes + hiddenMinutes + 10)];
if (!idle) standinArgs.push("--traffic", String(stepMs));
let connected = false;
const standin = startHelper(process.execPath,
  [join(web, "node_modules/tsx/dist/cli.mjs"), "--tsconfig", join(web, "tsconfig.json"), join(here, "standin.mts"), ...standinArgs],
  { cwd: web, env }, (line) => {
    if (line === "connected") connected = true;
    else note(`stand-in: ${line}`);
  });
if (!(await standin.next((l) => l === "ready", 60_000))) throw new Error("the stand-in daemon did not start (is port 36121 taken?)");

const runs = []; // { index, dir, child, startedAt, exit }
const crashes = []; // { run, at, what, dir }
let stopping = false;
let quickEnds = 0;

function startProgram() {
  if (stopping) return;
  const index = runs.length + 1;
  const dir = join(out, `run-${index}`);
  mkdirSync(dir, { recursive: true });
  const log = openSync(join(dir, "program.log"), "a");
  // Its folder is its working folder: a core dump ("core" in the working folder) lands there.
  const [command, args] = o["under-gdb"]
    // gdb stops only at the signals of a crash (and at SIGTRAP, its own): the web view's engine
    // signals its own threads.
    ? ["gdb", ["-q", "-batch", "-ex", "set pagination off", "-ex", "handle all nostop noprint pass",
        "-ex", "handle SIGSEGV SIGBUS SIGABRT SIGILL SIGFPE stop print pass", "-ex", "run",
        "-ex", "thread apply all bt", "-ex", `generate-core-file ${join(dir, "core")}`, "--args", program]]
    : [program, []];
  const child = spawn(command, args, { cwd: dir, env, stdio: ["ignore", log, log] });
  closeSync(log);
  const run = { index, dir, child, startedAt: now(), exit: null };
  runs.push(run);
  note(`program run ${index} started (pid ${child.pid}${o["under-gdb"] ? ", under gdb" : ""})`);
  child.on("exit", (code, signal) => {
    run.exit = { code, signal, at: now() };
    // Under gdb the exit is gdb's: what the program did is in the log.
    const said = o["under-gdb"] ? readFileSync(join(dir, "program.log"), "utf8") : "";
    const gdbSignal = said.match(/received signal (SIG\w+)/)?.[1];
    const how = o["under-gdb"]
      ? (gdbSignal ? `signal ${gdbSignal}` : said.match(/exited (normally|with code \d+)/)?.[0] ?? "ended under gdb")
      : signal ? `signal ${signal}` : `exit code ${code}`;
    const clean = o["under-gdb"] ? !gdbSignal && /exited normally/.test(said) : code === 0 || signal === "SIGTERM";
    if (stopping && clean) note(`program run ${index} ended: ${how}`);
    else {
      crashes.push({ run: index, at: now(), what: how, after: now() - run.startedAt, dir });
      note(`CRASH: program run ${index} ended ${stopping ? "badly when asked to" : "by itself"} after ${(now() - run.startedAt).toFixed(0)} s: ${how}`);
      // Cores are large: those of the first crashes are kept, and the rest only counted.
      const core = join(dir, "core");
      if (existsSync(core) && crashes.length > Number(o["keep-cores"])) {
        rmSync(core, { force: true });
        note(`its core was removed: the first ${o["keep-cores"]} are kept (--keep-cores)`);
      }
      const record = join(home, ".tesselyn", "window-crash.txt");
      if (existsSync(record)) copyFileSync(record, join(dir, "window-crash.txt"));
    }
    // A program that cannot stay up at all (it ends within seconds, again and again) is not
    // started for ever.
    quickEnds = now() - run.startedAt < 10 ? quickEnds + 1 : 0;
    if (quickEnds >= 5 && !stopping) note("the program ended within 10 s five times in a row: it is not started again");
    else if (!stopping) setTimeout(startProgram, quickEnds > 0 ? 2_000 : 0);
  });
  child.on("error", (error) => note(`program run ${index} could not start: ${error.message}`));
}

/** The UI process of the current run: the program itself, or under gdb the program below gdb. */
function uiPid() {
  const run = runs.at(-1);
  if (!run || run.exit) return null;
  if (!o["under-gdb"]) return run.child.pid;
  return descendants(run.child.pid).find((pid) => readProcess(pid)?.name === basename(program)) ?? null;
}

function visibleWindows() {
  // The search fails when a window vanishes while it walks them: ask again then.
  for (let attempt = 0; attempt < 5; attempt++) {
    const found = spawnSync("xdotool", ["search", "--onlyvisible", "--name", "^Tesselyn$"], { encoding: "utf8" });
    if (!found.stderr.includes("X Error")) return found.stdout.split("\n").filter(Boolean);
  }
  return [];
}

async function waitUntil(test, ms) {
  const deadline = Date.now() + ms;
  while (!test()) {
    if (Date.now() > deadline) return false;
    await sleep(100);
  }
  return true;
}

function shot(name) {
  try {
    screenshot(join(out, `${name}.png`));
  } catch (error) {
    note(`no screenshot ${name}: ${error.message}`);
  }
}

// ---- sampling ----

const samples = []; // { t, run, phase, processes: [reading] }
let phase = "start";
const csv = join(out, "samples.csv");
writeFileSync(csv, "seconds,run,phase,pid,name,cpu_seconds,pss_kib,threads,fds,anonymous_kib\n");
// A process's own memory, its anonymous pages: its PSS, and its private file pages, also move when
// other processes sharing its libraries start or end (another soak's web view); these do not.
function anonymousKiB(pid) {
  try {
    return Number(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Anonymous:\s+(\d+) kB/m)?.[1] ?? 0);
  } catch {
    return 0;
  }
}
const helpersSeen = new Map(); // pid -> { name, run }
function sample() {
  const root = runs.at(-1);
  const ui = uiPid();
  if (!root || ui === null) return;
  const t = now();
  const processes = descendants(ui).map(readProcess).filter((r) => r !== null).map((r) => ({ ...r, anonymousKiB: anonymousKiB(r.pid) }));
  // A program that is ending (gone, or not yet waited for) is not sampled: its helpers go with
  // it; nor one that gdb stopped at a crash (writing its core reads in every page).
  if (!processes.some((r) => r.pid === ui && r.state !== "t")) return;
  samples.push({ t, run: root.index, phase, processes });
  appendFileSync(csv, processes.map((r) => `${t.toFixed(1)},${root.index},${phase},${r.pid},${r.name},${r.cpuSeconds},${r.pssKiB},${r.threads},${r.fds},${r.anonymousKiB}\n`).join(""));
  // A web view helper that went away while its program lives has ended by itself.
  const alive = new Set(processes.map((r) => r.pid));
  for (const [pid, seen] of helpersSeen) {
    if (seen.run !== root.index || alive.has(pid)) continue;
    helpersSeen.delete(pid);
    note(`CRASH: helper ${seen.name} (pid ${pid}) of run ${seen.run} ended while the program ran`);
    crashes.push({ run: seen.run, at: t, what: `helper ${seen.name} (pid ${pid}) ended while the program ran`, after: t - root.startedAt, dir: root.dir });
  }
  // Only the web view's own processes: short-lived children (the theme probe's gsettings, console
  // tools) end by design, or by the program's own time-out under load.
  for (const r of processes)
    if (r.pid !== ui && r.name.startsWith("WebKit") && !helpersSeen.has(r.pid))
      helpersSeen.set(r.pid, { name: r.name, run: root.index });
}

// ---- what the bench does to the program ----

let screen = 0;
// Sidebar entries of the demo's main layout, in pixels from the window's corner (the sidebar
// keeps its width and its entries their places whatever the window's size): the network map,
// the working session (its transcript grows), the waiting one, a chat, the ended terminal, a
// second chat and the gallery: screens that ask the daemon for different things.
const screens = [[71, 64], [94, 274], [125, 157], [94, 274], [98, 365], [71, 64], [95, 204], [60, 412], [55, 567]];
function clickNextScreen() {
  const [id] = visibleWindows();
  if (!id) return false;
  const [x, y] = screens[screen++ % screens.length];
  spawnSync("xdotool", ["mousemove", "--window", id, String(x), String(y), "click", "1"]);
  return true;
}

const cutCounts = { stream: 0, "in-flight": 0, slow: 0 };
async function cut(kind) {
  cutCounts[kind]++;
  if (kind === "stream") {
    await standin.ask("cut", ["done"]);
  } else if (kind === "in-flight") {
    // A new screen asks the daemon for its data: cut while those requests are on their way.
    clickNextScreen();
    await sleep(20 + random() * 250);
    await standin.ask("cut", ["done"]);
  } else {
    await standin.ask(`slow ${1000 + Math.round(random() * 2000)}`, ["done"]);
    clickNextScreen();
    await sleep(200 + random() * 700);
    await standin.ask("cut", ["done"]);
    await standin.ask("fast", ["done"]);
  }
}

const restartOutcomes = [];
async function restartDaemon(oldToken) {
  note("daemon restart with a new control token");
  const answer = await standin.ask("restart", ["back", "not-back"], 60_000);
  if (answer?.startsWith("back")) {
    const ms = Number(answer.split(" ")[1]);
    restartOutcomes.push(`opened its event stream with the new token after ${(ms / 1000).toFixed(1)} s`);
    note(`the page opened its event stream with the new token after ${ms} ms`);
    return;
  }
  note("the page opened no event stream with the new token within 30 s; the daemon restarts with the page's old token");
  const old = await standin.ask(`restart ${oldToken}`, ["back", "not-back"], 60_000);
  const again = old?.startsWith("back") ? `; with its old token back, it did after ${(Number(old.split(" ")[1]) / 1000).toFixed(1)} s` : "; nor with its old token back";
  restartOutcomes.push(`opened NO event stream with the new token within 30 s${again}`);
  note(`with the old token: ${old}`);
}

// ---- the figures ----

const summary = [];
const say = (text) => {
  summary.push(text);
  console.log(text);
};

/**
 * The tables of a span, one per program run in it: a run that started within the span is
 * measured from the end of its warm-up, and shown whole when it crashed before that was over.
 */
// Shares of a core and memory slopes do not move with the load: the reference only places the run.
const figures = new Figures("soak", "node");
figures.reference(nodeReferenceTimes());

function runTables(name, from, to, cpuGoal, startedBefore = Infinity) {
  const enough = (a, b) => b - a >= (sampleMs / 1000) * 3;
  for (const run of runs.filter((r) => r.startedAt < startedBefore)) {
    const runTo = Math.min(to, run.exit?.at ?? to);
    let runFrom = Math.max(from, run.startedAt + warmupMs / 1000);
    let what = runs.length === 1 ? "" : `program run ${run.index}, `;
    if (!enough(runFrom, runTo)) [runFrom, what] = [Math.max(from, run.startedAt), `${what}warm-up included, `];
    if (!enough(runFrom, runTo)) continue;
    const { text, all } = table(samples.filter((s) => s.run === run.index), runFrom, runTo, MEMORY_GOAL);
    say(`\n== ${name}: ${what}${((runTo - runFrom) / 60).toFixed(1)} min ==\n${text}`);
    if (all && cpuGoal !== undefined) {
      const met = all.cpuPercent <= cpuGoal ? "met" : "MISSED";
      say(`CPU of all processes together while ${name}: ${all.cpuPercent.toFixed(2)} % of one core (goal: at most ${cpuGoal} %) ${met}`);
      figures.add(`${what}CPU of all processes while ${name}`, all.cpuPercent, "% of a core", { most: cpuGoal, absolute: true });
    }
    if (all) figures.add(`${what}memory slope of all processes while ${name}, either way`, Math.abs(all.pss[2]), "MiB/min", { most: MEMORY_GOAL, absolute: true });
  }
}

// ---- the run ----

startProgram();
const sampler = setInterval(sample, sampleMs);
const firstConnect = await waitUntil(() => connected, 120_000);
note(firstConnect ? "the page connected (its first event stream with the token)" : "the page did not connect within 120 s");
const visible = visibleWindows().length;
note(`visible windows: ${visible}`);
shot("start");
await sleep(warmupMs);
shot("warm");

if (idle) {
  // The network map moves its packets on every frame while it shows; a chat with nothing coming
  // in is the still screen.
  // The chat is the demo's first one in the sidebar ("A lighthouse at dusk"), below the sessions.
  const idleScreens = { network: [71, 64], chat: [98, 365], settings: [70, 666] };
  const idleOn = idleScreens[o["idle-on"]];
  if (!idleOn) throw new Error(`--idle-on takes ${Object.keys(idleScreens).join(" or ")}`);
  const [window] = visibleWindows();
  // Without the GPU bar nothing asks the daemon every second: its switch is under Settings, Appearance.
  if (window && o["gpu-bar-off"]) {
    for (const [x, y] of [[70, 666], [338, 383], [1094, 127]]) {
      spawnSync("xdotool", ["mousemove", "--window", window, String(x), String(y), "click", "1"]);
      await sleep(3_000);
    }
    shot("gpu-bar-off");
  }
  if (window) spawnSync("xdotool", ["mousemove", "--window", window, String(idleOn[0]), String(idleOn[1]), "click", "1"]);
  // The click leaves the pointer over the sidebar entry, whose hover look and tooltip stay; away,
  // the pointer rests off the window.
  if (window && o["pointer-away"]) {
    const geometry = spawnSync("xdotool", ["getwindowgeometry", "--shell", window], { encoding: "utf8" }).stdout;
    const field = (name) => Number(geometry.match(new RegExp(`^${name}=(\\d+)`, "m"))?.[1] ?? 0);
    spawnSync("xdotool", ["mousemove", String(field("X") + field("WIDTH") + 20), String(field("Y") + field("HEIGHT") + 20)]);
  }
  note(`idle on the ${o["idle-on"]} screen${o["pointer-away"] ? ", the pointer off the window" : ""}${o["gpu-bar-off"] ? ", the GPU bar off" : ""}`);
  await sleep(Math.max(10_000, sampleMs * 2));
  shot("idle-screen");
  const phaseMs = minutes * 60_000;
  phase = "visible";
  const visibleFrom = now();
  await sleep(phaseMs);
  const visibleTo = now();
  shot("visible");
  const [id] = visibleWindows();
  const hid = id ? await tray.ask(`hide ${id}`, ["ok", "failed"]) : null;
  const hidden = await waitUntil(() => visibleWindows().length === 0, 10_000);
  note(`hidden in the tray through the window's close button: ${hidden ? "yes" : `NO (${hid ?? "no window"})`}`);
  const hiddenRun = runs.length;
  phase = "settling";
  await sleep(Math.max(10_000, sampleMs * 2));
  phase = "hidden";
  const hiddenFrom = now();
  await sleep(hiddenMinutes * 60_000);
  const hiddenTo = now();
  const shown = await tray.ask("show", ["ok", "failed"]);
  const back = await waitUntil(() => visibleWindows().length === 1, 10_000);
  note(`shown again through the tray menu: ${back ? "yes" : `NO (${shown})`}`);
  if (runs.length > hiddenRun) note("the program crashed while hidden: the runs after it showed their window and are left out of the hidden figures");
  runTables("visible", visibleFrom, visibleTo, CPU_GOALS.visible);
  // A run started after the hiding shows its window: it has no hidden figures.
  if (hidden) runTables("hidden", hiddenFrom, hiddenTo, CPU_GOALS.hidden, hiddenFrom);
} else {
  phase = "soak";
  const from = now();
  const spanMs = minutes * 60_000 - warmupMs;
  if (spanMs <= 0) throw new Error("--minutes must be longer than the warm-up");
  // The timeline: cuts at random moments, restarts evenly spaced, screen changes at a steady pace.
  const timeline = [];
  const kinds = ["stream", "in-flight", "slow"];
  for (let i = 0; i < cuts; i++) timeline.push({ at: random() * spanMs * 0.95, kind: kinds[i % kinds.length] });
  for (let i = 1; i <= restarts; i++) timeline.push({ at: (spanMs * i) / (restarts + 1), kind: "restart" });
  if (clickMs > 0) for (let at = clickMs; at < spanMs; at += clickMs) timeline.push({ at, kind: "click" });
  timeline.sort((a, b) => a.at - b.at);
  const start = Date.now();
  for (const step of timeline) {
    await sleep(start + step.at - Date.now());
    if (step.kind === "restart") {
      // The page's token before the restart, given back when the page does not follow the new one.
      await restartDaemon(readFileSync(join(home, ".tesselyn", "control-token"), "utf8"));
      // What the window shows a little after the page's event stream came back.
      await sleep(10_000);
      shot(`after-restart-${restartOutcomes.length}`);
    } else if (step.kind === "click") clickNextScreen();
    else await cut(step.kind);
  }
  await sleep(start + spanMs - Date.now());
  const counted = await standin.ask("count", ["count"]);
  const [, requests, streams] = counted?.split(" ") ?? [];
  shot("end");
  say(`\n== soak: ${minutes} min, ${cuts} cuts (${Object.entries(cutCounts).map(([k, n]) => `${n} ${k}`).join(", ")}), ${restarts} daemon restarts ==`);
  say(`the page's authorised requests: ${requests}, event streams opened: ${streams}`);
  for (const [i, outcome] of restartOutcomes.entries()) say(`daemon restart ${i + 1}: the page ${outcome} (what the window showed 10 s later: after-restart-${i + 1}.png)`);
  runTables("soak", from, now());
}

// ---- the end ----

clearInterval(sampler);
stopping = true;
const last = runs.at(-1);
if (!last.exit && last.child.pid !== undefined) {
  const ended = new Promise((resolve) => last.child.once("exit", resolve));
  // Under gdb the program below it is asked, as a logoff asks it.
  const asked = uiPid();
  if (asked !== null) process.kill(asked, "SIGTERM");
  else last.child.kill("SIGTERM");
  const timer = setTimeout(() => {
    note("the program did not end within 30 s of SIGTERM: killed");
    crashes.push({ run: last.index, at: now(), what: "did not end on SIGTERM", after: now() - last.startedAt, dir: last.dir });
    last.child.kill("SIGKILL");
  }, 30_000);
  await ended;
  clearTimeout(timer);
}
await standin.stop();
await tray.stop();
rmSync(home, { recursive: true, force: true, maxRetries: 5 });

// A core of any run gets its backtrace beside it.
for (const run of runs) {
  for (const name of readdirSync(run.dir).filter((n) => n.startsWith("core"))) {
    const core = join(run.dir, name);
    const trace = spawnSync("gdb", ["-q", "-batch", "-ex", "set pagination off", "-ex", "bt", "-ex", "thread apply all bt 12", program, core],
      { encoding: "utf8", timeout: 180_000, maxBuffer: 64 * 1024 * 1024 });
    writeFileSync(`${core}.backtrace.txt`, `${trace.stdout}${trace.stderr}`);
    say(`core: ${core} (backtrace in ${basename(core)}.backtrace.txt)`);
  }
}

say(`\ncrashes: ${crashes.length}`);
for (const c of crashes) say(`  run ${c.run} at ${c.at.toFixed(0)} s (after ${c.after.toFixed(0)} s of that run): ${c.what}; log ${join(c.dir, "program.log")}`);
figures.reference(nodeReferenceTimes());
figures.print();
say(`output: ${out}`);
writeFileSync(join(out, "summary.txt"), `${summary.join("\n")}\n`);
process.exit(crashes.length > 0 ? 1 : 0);
