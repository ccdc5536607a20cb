// Starts the stand-in daemon on the daemon's port and the real program under the current
// display, and waits inside the page until the main layout shows. Shared by the end-to-end test
// and the start-up benchmark.
import { spawn } from "node:child_process";
import { rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { privateHome } from "./private_home.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const web = join(here, "../../web");

function lines(child, onLine) {
  let buffer = "";
  child.stdout.on("data", (chunk) => {
    buffer += chunk;
    let at;
    while ((at = buffer.indexOf("\n")) >= 0) {
      onLine(buffer.slice(0, at));
      buffer = buffer.slice(at + 1);
    }
  });
}

/** Resolves with the first answer of `test` that is not undefined for a line of the child's output. */
export function waitForLine(child, test, what, ms) {
  return new Promise((resolve, reject) => {
    const seen = [];
    const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}; output: ${seen.join(" | ")}`)), ms);
    lines(child, (line) => {
      seen.push(line);
      const found = test(line);
      if (found !== undefined) {
        clearTimeout(timer);
        resolve(found);
      }
    });
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`${what}: the process ended (${code ?? signal}); output: ${seen.join(" | ")}`));
    });
  });
}

async function portIsFree(port) {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.once("error", () => resolve(false));
    probe.listen(port, "127.0.0.1", () => probe.close(() => resolve(true)));
  });
}

// Runs in the page: resolves when the main layout shows and the connecting veil has gone.
const pageScript = `
  const deadline = Date.now() + 60000;
  const gate = () => document.querySelector("[data-gate]")?.getAttribute("data-gate") ?? "none";
  while (!document.querySelector('[data-testid="main-layout"]')) {
    if (Date.now() > deadline) return { failed: "no main layout", gate: gate(), text: document.body.innerText.slice(0, 400) };
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  const mainLayoutMs = performance.now();
  while (document.querySelector('[data-testid="connecting-veil"]')) {
    if (Date.now() > deadline) return { failed: "the veil stayed" };
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  const sidebar = document.querySelector('[data-testid="sidebar"]');
  return {
    mainLayoutMs,
    gate: gate(),
    screen: document.querySelector("main[data-screen]")?.getAttribute("data-screen"),
    inWebView: typeof window.__TESSELYN_HOST__ !== "undefined",
    sidebar: Array.from(sidebar.querySelectorAll("button")).map((b) => b.getAttribute("aria-label") ?? b.textContent),
  };`;

/**
 * Runs the program once up to the main layout; `whileOpen(reported, { standin, app })` runs
 * before it is closed (the stand-in takes commands on its input, see standin.mts).
 * Returns what the page reported, the time from starting the process, and how the program ended.
 */
export const runToMainLayout = (program, whileOpen) => runPageScript(program, pageScript, whileOpen);

/**
 * Runs the program once with a script of the test's own (an async function body) in its page;
 * `whileOpen` is given the page's report and the run's private home, stand-in and program. `options.home` (a private
 * home of the caller's, kept afterwards) lets a test run the program twice in one home;
 * `options.env` adds variables for the program only; `options.standinArgs` are handed to standin.mts.
 */
export async function runPageScript(program, script, whileOpen = async () => undefined, options = {}) {
  if (!(await portIsFree(36121))) throw new Error("port 36121 is taken: stop the daemon or stand-in that holds it");
  const { home, env } = options.home ?? privateHome("tesselyn-shell-window-");
  const children = [];
  try {
    const standin = spawn(process.execPath,
      [join(web, "node_modules/tsx/dist/cli.mjs"), "--tsconfig", join(web, "tsconfig.json"), join(here, "standin.mts"), home,
        ...(options.standinArgs ?? [])],
      { cwd: web, env, stdio: ["pipe", "pipe", "inherit"] });
    children.push(standin);
    await waitForLine(standin, (line) => (line === "ready" ? true : undefined), "the stand-in daemon", 60000);

    const scriptPath = join(home, "page-script.js");
    writeFileSync(scriptPath, script);
    const launchedAt = performance.now();
    const app = spawn(program, [], { env: { ...env, ...options.env, TESSELYN_TEST_SCRIPT: scriptPath }, stdio: ["ignore", "pipe", "inherit"] });
    children.push(app);
    const reported = await waitForLine(app, (line) => {
      if (line.startsWith("TESSELYN-TEST-RESULT ")) return JSON.parse(line.slice("TESSELYN-TEST-RESULT ".length));
      if (line.startsWith("TESSELYN-TEST-ERROR ")) return { failed: line };
      return undefined;
    }, "the page", 90000);
    // From starting the process until the page reported the layout with the veil gone.
    const fromLaunchMs = performance.now() - launchedAt;
    await whileOpen(reported, { home, standin, app });
    const exit = new Promise((resolve) => app.on("exit", (code, signal) => resolve({ code, signal })));
    app.kill("SIGTERM");
    return { reported, fromLaunchMs, exit: await exit };
  } finally {
    // Waits for each to end, so that the daemon's port is free again when this returns. The
    // stand-in runs under tsx in a process of its own below the one we started: closing its input
    // is what ends it, as killing the one we started would leave it holding the port.
    await Promise.all(children.map(async (child) => {
      if (child.exitCode === null && child.signalCode === null) {
        const ended = new Promise((resolve) => child.once("exit", resolve));
        child.stdin?.end();
        await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, 5000))]);
        if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
        await ended;
      }
      // The web view's helper processes may still hold the output pipe; it must not keep us alive.
      child.stdout.destroy();
    }));
    for (let waited = 0; !(await portIsFree(36121)) && waited < 5000; waited += 50) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    try {
      if (!options.home) rmSync(home, { recursive: true, force: true, maxRetries: 5 });
    } catch {
      // A web process that is still ending may write into it; the folder is temporary anyway.
    }
  }
}
