// The demo command with the real program: it reaches the main layout against the demo stand-in,
// quitting the program ends the stand-in too, and a taken daemon port stops it before anything
// starts. The demo must use the daemon's own port, so this runs in a network namespace of its
// own (see CMakeLists.txt), where that port is ours alone; it brings up the loopback device.
// Usage (inside that namespace, on a display and a D-Bus session): node demo_e2e.mjs <program> <ip tool>
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { waitForLine } from "../e2e-common/shell_window.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const scripts = join(here, "../../scripts");
const [program, ipTool] = process.argv.slice(2);
const PORT = 36121;

// Runs in the page: waits for the main layout with the veil gone, reads the sidebar, then, when
// asked to, quits the program as the tray's "Quit" does.
const pageScript = (quit) => `
  const deadline = Date.now() + 60000;
  const until = async (test, what) => {
    while (!test()) {
      if (Date.now() > deadline) throw new Error(what + ": " + document.body.innerText.slice(0, 300));
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  };
  await until(() => document.querySelector('[data-testid="main-layout"]'), "no main layout");
  await until(() => !document.querySelector('[data-testid="connecting-veil"]'), "the veil stayed");
  const sidebar = document.querySelector('[data-testid="sidebar"]');
  // The sessions list arrives with its own chunk and the daemon's answer.
  await until(() => sidebar.innerText.includes("Fix the footer"), "no sessions in the sidebar");
  const result = {
    screen: document.querySelector("main[data-screen]")?.getAttribute("data-screen") ?? null,
    sidebar: sidebar.innerText,
    online: sidebar.querySelector('[data-testid="connection-dot"]')?.style.background ?? "",
  };
  if (${quit}) setTimeout(() => void window.__TESSELYN_HOST__.invoke("quit_app"), 200);
  return result;`;

/** Runs a script to its end; its output as text, and how it ended. `onLine` sees each line of its output and the child.
 * The script leads a process group of its own: past `ms` the whole group is killed, so nothing it started can
 * outlive the test and hold its output open, and what was still running is reported. */
function run(command, args, env, onLine = () => undefined, ms = 90_000) {
  const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"], detached: true });
  let stdout = "";
  let stderr = "";
  let stillRunning = null;
  child.stdout.on("data", (chunk) => void (stdout += chunk));
  child.stderr.on("data", (chunk) => void (stderr += chunk));
  waitForLine(child, (line) => onLine(line, child), "the program's result", ms).catch(() => undefined);
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      stillRunning = spawnSync("ps", ["-o", "pid,ppid,stat,etime,args", "-g", String(child.pid)], { encoding: "utf8" }).stdout;
      process.kill(-child.pid, "SIGKILL");
    }, ms);
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      // The web view's helper processes may still hold the pipes a moment longer.
      child.stdout.destroy();
      child.stderr.destroy();
      resolve({ code, signal, stdout, stderr, stillRunning });
    });
  });
}

/** What to show when a run did not end as expected. */
const runReport = (ended) =>
  `${ended.stillRunning ? `still running after the time limit:\n${ended.stillRunning}\n` : ""}stderr: ${ended.stderr.slice(-3000)}`;

const portAnswers = () =>
  new Promise((resolve) => {
    const socket = connect(PORT, "127.0.0.1");
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });

/** The demo's private home folders left in its temporary folder. */
const demoHomes = (env) => readdirSync(env.TMPDIR).filter((name) => name.startsWith("tesselyn-demo-"));

/** Quitting the program from its page, or stopping the demo script with TERM (as Ctrl-C in its terminal does). */
async function demoReachesTheMainLayoutAndEnds(env, folder, ending) {
  const scriptPath = join(folder, "page-script.js");
  writeFileSync(scriptPath, pageScript(ending === "quit"));
  let reported;
  const ended = await run(
    "bash",
    [join(scripts, "demo.sh"), program],
    { ...env, TESSELYN_TEST_SCRIPT: scriptPath },
    (line, child) => {
      if (line.startsWith("TESSELYN-TEST-RESULT ")) reported = JSON.parse(line.slice("TESSELYN-TEST-RESULT ".length));
      if (line.startsWith("TESSELYN-TEST-ERROR ")) reported = { failed: line };
      if (reported && ending === "TERM") child.kill("SIGTERM");
      return reported;
    },
  );
  assert.ok(reported, `the page reported nothing; ${runReport(ended)}`);
  assert.equal(reported.failed, undefined, JSON.stringify(reported));
  assert.equal(reported.screen, "network");
  for (const entry of ["Network", "Agent sessions", "Chat", "Media", "Settings"]) {
    assert.ok(reported.sidebar.includes(entry), `sidebar lacks ${entry}: ${reported.sidebar}`);
  }
  // The demo's device belongs to the account "ada" and is enrolled.
  assert.match(reported.sidebar, /\bada\b/);
  // Its sessions, grouped by device: this device's waits for an answer, the studio's works on.
  for (const text of ["atlas", "Fix the footer · tesselyn-site", "waiting for you", "studio", "working…"]) {
    assert.ok(reported.sidebar.includes(text), `sidebar lacks ${text}: ${reported.sidebar}`);
  }
  assert.equal(reported.online, "var(--online)");
  assert.deepEqual({ code: ended.code, signal: ended.signal }, { code: 0, signal: null }, runReport(ended));
  // The stand-in has gone with the program, and so has the private home folder.
  assert.equal(await portAnswers(), false, "the stand-in still answers after the program quit");
  assert.deepEqual(demoHomes(env), []);
  console.log(`the demo reaches the main layout and ${ending === "quit" ? "quitting the program" : "a TERM"} ends the stand-in: passed`);
}

async function takenPortStartsNothing(env, command, args) {
  let requests = 0;
  const daemon = createServer((request, response) => {
    requests += 1;
    response.end("{}");
  });
  await new Promise((resolve) => daemon.listen(PORT, "127.0.0.1", resolve));
  try {
    const ended = await run(command, args, env, undefined, 60_000);
    assert.equal(ended.code, 1, runReport(ended));
    assert.match(ended.stderr, /port 36121 on 127\.0\.0\.1 is taken: a Tesselyn daemon \(or another program\) listens there/);
    assert.equal(ended.stdout, "");
    // Neither a stand-in nor the program came to ask the daemon anything.
    assert.equal(requests, 0);
    assert.deepEqual(demoHomes(env), []);
  } finally {
    await new Promise((resolve) => daemon.close(resolve));
  }
  console.log(`${args.join(" ")} with the port taken starts nothing: passed`);
}

let failed = false;
const folder = mkdtempSync(join(tmpdir(), "tesselyn-demo-e2e-"));
try {
  const up = spawnSync(ipTool, ["link", "set", "lo", "up"], { encoding: "utf8" });
  assert.equal(up.status, 0, `the loopback device did not come up: ${up.stderr}`);
  assert.equal(await portAnswers(), false, "something already answers on the daemon's port in this namespace");
  const demoTemp = join(folder, "tmp");
  spawnSync("mkdir", ["-p", demoTemp]);
  const env = { ...process.env, TMPDIR: demoTemp, NO_AT_BRIDGE: "1", WEBKIT_DISABLE_DMABUF_RENDERER: "1" };
  delete env.WAYLAND_DISPLAY;
  delete env.APPIMAGE;
  await demoReachesTheMainLayoutAndEnds(env, folder, "quit");
  await demoReachesTheMainLayoutAndEnds(env, folder, "TERM");
  await takenPortStartsNothing(env, "bash", [join(scripts, "demo.sh"), program]);
  // The first command's demo form says so before it sets anything up.
  await takenPortStartsNothing(env, "bash", [join(scripts, "run.sh"), "--demo"]);
} catch (error) {
  console.error(`demo: FAILED: ${error.stack ?? error}`);
  failed = true;
} finally {
  rmSync(folder, { recursive: true, force: true, maxRetries: 5 });
}
process.exit(failed ? 1 : 0);
