// Drives the real program in one scenario and exits non-zero on the first failed check.
// Usage (under Xvfb and a D-Bus session): node window_e2e.mjs <scenario> <program>
import { spawn, execFileSync } from "node:child_process";
import { writeFileSync, readFileSync, rmSync, existsSync, mkdirSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import assert from "node:assert/strict";
import { privateHome } from "../e2e-common/private_home.mjs";

const [scenario, program] = process.argv.slice(2);
const { home, env } = privateHome("tesselyn-e2e-");

// A loopback server standing in for local services the page may frame, and for a foreign origin.
const hits = [];
const reports = [];
// What a page of another origin tries: find the host global, call the bridge without the key.
const probe = (report) => `<!doctype html><script>
      (async () => {
        const out = { hasHost: typeof window.__TESSELYN_HOST__ !== "undefined", results: [] };
        const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.invoke;
        out.hasHandler = !!handler;
        if (handler) {
          // None of these may be answered or acted on: the host drops calls without the page's secret.
          for (const call of [{ cmd: "agent_control_token", args: {} }, { key: "guess", id: 1, cmd: "quit_app" },
                              { key: "", id: 2, cmd: "plugin:app|version" }]) {
            try { out.results.push(await handler.postMessage(JSON.stringify(call)) ?? "no answer"); }
            catch (e) { out.results.push(e.message); }
          }
        }
        ${report}
      })();
    </script>`;
const server = createServer((req, res) => {
  hits.push(req.url);
  if (req.url === "/blank-top.html") {
    // A frame of another origin that blanks the top frame when the user clicks it.
    res.writeHead(200, { "content-type": "text/html" });
    res.end(`<!doctype html><body style="margin:0;height:100vh"
      onclick="top.location.href = 'about:blank'">click</body>`);
  } else if (req.url === "/frame.html" || req.url === "/top.html") {
    res.writeHead(200, { "content-type": "text/html" });
    res.end(probe(req.url === "/frame.html" ? `parent.postMessage(out, "*");`
      : `fetch("/report", { method: "POST", body: JSON.stringify(out) });`));
  } else if (req.url === "/report") {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => { reports.push(JSON.parse(body)); res.end(); });
  } else {
    res.writeHead(200, { "content-type": "text/javascript" });
    res.end("window.foreignRan = true;");
  }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const port = server.address().port;

// In the scenarios with a network of their own, the daemon's port says what body it got, or
// (at /opened) what the system's opener has been given so far.
const daemonPort = createServer((req, res) => {
  if (req.url === "/opened") {
    const log = join(home, "opened.txt");
    res.writeHead(200, { "content-type": "application/json" });
    res.end(JSON.stringify(existsSync(log) ? readFileSync(log, "utf8").trim().split("\n") : []));
    return;
  }
  const chunks = [];
  req.on("data", (chunk) => chunks.push(chunk));
  req.on("end", () => {
    const body = Buffer.concat(chunks);
    let pattern = true;
    for (let i = 0; i < body.length; i++) if (body[i] !== ((i * 7) & 255)) { pattern = false; break; }
    res.writeHead(200, { "content-type": "application/json" });
    res.end(JSON.stringify({ length: body.length, pattern }));
  });
});
if (scenario === "bridge" || scenario === "foreign-page")
  await new Promise((resolve) => daemonPort.listen(36121, "127.0.0.1", resolve));

const children = [];
function start(args, script, extraEnv = {}) {
  const scriptPath = join(home, `script-${children.length}.js`);
  writeFileSync(scriptPath, script ?? "return null;");
  const child = spawn(program, args, { env: { ...env, TESSELYN_TEST_SCRIPT: scriptPath, ...extraEnv },
    stdio: ["ignore", "pipe", "pipe"] });
  const state = { child, lines: [], stderr: "", exit: null, waiters: [] };
  child.stderr.on("data", (chunk) => {
    state.stderr += chunk;
    process.stderr.write(chunk);
  });
  let buffer = "";
  child.stdout.on("data", (chunk) => {
    buffer += chunk;
    let at;
    while ((at = buffer.indexOf("\n")) >= 0) {
      state.lines.push(buffer.slice(0, at));
      buffer = buffer.slice(at + 1);
      state.waiters.forEach((w) => w());
    }
  });
  child.on("exit", (code, signal) => {
    state.exit = { code, signal };
    state.waiters.forEach((w) => w());
  });
  children.push(state);
  return state;
}

function waitFor(state, test, what, ms = 60000) {
  return new Promise((resolve, reject) => {
    const check = () => {
      const found = test(state);
      if (found !== undefined && found !== false) {
        clearTimeout(timer);
        resolve(found);
      }
    };
    const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}; output: ${state.lines.join(" | ")}`)), ms);
    state.waiters.push(check);
    check();
  });
}

const line = (prefix) => (s) => s.lines.find((l) => l.startsWith(prefix));
async function result(state) {
  const found = await waitFor(state, (s) => line("TESSELYN-TEST-RESULT ")(s) ?? line("TESSELYN-TEST-ERROR ")(s) ??
    (s.exit ? `EXIT ${JSON.stringify(s.exit)}` : undefined), "the page script's result");
  assert.ok(found.startsWith("TESSELYN-TEST-RESULT "), found);
  return JSON.parse(found.slice("TESSELYN-TEST-RESULT ".length));
}
const exited = (state, what) => waitFor(state, (s) => s.exit ?? undefined, what, 20000);

function visibleWindows() {
  try {
    return execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^Tesselyn$"], { encoding: "utf8" })
      .trim().split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

const pageChecks = `
  const r = {};
  r.title = document.title;
  r.root = !!document.getElementById("root");
  r.origin = location.origin + location.pathname;
  const answer = await fetch("/");
  r.contentType = answer.headers.get("content-type");
  r.policy = answer.headers.get("content-security-policy");
  const inline = document.createElement("script");
  inline.textContent = "window.inlineRan = true;";
  document.head.appendChild(inline);
  const foreign = document.createElement("script");
  foreign.src = "http://127.0.0.1:${port}/foreign.js";
  r.foreign = await new Promise((res) => { foreign.onload = () => res("loaded"); foreign.onerror = () => res("refused");
    document.head.appendChild(foreign); });
  await new Promise((res) => setTimeout(res, 100));
  r.inlineRan = !!window.inlineRan;
  r.foreignRan = !!window.foreignRan;
  return r;`;

const bridgeChecks = `
  const h = window.__TESSELYN_HOST__;
  const settle = (p) => p.then((v) => ({ ok: v }), (e) => ({ error: e.message }));
  const r = {};
  r.frozen = Object.isFrozen(h) && Object.getOwnPropertyDescriptor(window, "__TESSELYN_HOST__").writable === false;
  r.updaterKey = await settle(h.invoke("updater_key_present"));
  r.appimage = await settle(h.invoke("installed_as_appimage", { ignored: [1, 2] }));
  r.crash = await settle(h.invoke("take_window_crash"));
  r.dark = await settle(h.invoke("os_panel_is_dark"));
  r.missing = await settle(h.invoke("set_start_at_login", {}));
  r.wrongType = await settle(h.invoke("set_start_at_login", { enabled: "yes" }));
  r.unknown = await settle(h.invoke("Quit_app"));
  r.fetchInScope = await settle(h.invoke("plugin:http|fetch", { clientConfig: { method: "GET",
    url: "http://127.0.0.1:36121/api/status", headers: [], data: null } }));
  r.fetchOutOfScope = await settle(h.invoke("plugin:http|fetch", { clientConfig: { method: "GET",
    url: "http://127.0.0.1:${port}/outside", headers: [], data: null } }));
  r.processExit = await settle(h.invoke("plugin:process|exit", { code: 0 }));
  r.version = await settle(h.invoke("plugin:app|version"));
  r.name = await settle(h.invoke("plugin:app|name"));
  r.notification = Object.getOwnPropertyDescriptor(window, "Notification").writable === false;
  r.badArgs = await settle(h.invoke("updater_key_present", 5));
  r.unserialisable = await settle(h.invoke("updater_key_present", { n: 10n }));
  // Posts that are not calls of the page's side get no answer and do nothing.
  r.raw = [await window.webkit.messageHandlers.invoke.postMessage({ cmd: "quit_app" }),
    await window.webkit.messageHandlers.invoke.postMessage("{oops"),
    await window.webkit.messageHandlers.invoke.postMessage('{"cmd":"quit_app","id":3}')].map((v) => v ?? "no answer");
  r.parallel = await Promise.all(Array.from({ length: 20 }, () => h.invoke("os_panel_is_dark")));
  // A large call is read off the main thread; the small ones behind it still get their own answers.
  const large = settle(h.invoke("installed_as_appimage", { pad: "x".repeat(3 << 20) }));
  const behind = Promise.all(Array.from({ length: 5 }, () => settle(h.invoke("updater_key_present"))));
  r.large = [await large, ...(await behind)];
  // A body larger than a piece goes ahead of its call in pieces; an answer longer than a piece
  // comes in pieces cut between characters (the token file holds two- and four-byte ones).
  r.piecedBody = await settle(h.invoke("installed_as_appimage", {}, { body: new Uint8Array(2500001) }));
  // Such a body arrives whole, although the caller changes its buffer at once, and a call made
  // right behind it is still taken after it (handles are numbered in the order calls are taken).
  const bytes = new Uint8Array(2500001).map((_, i) => (i * 7) & 255);
  const post = h.invoke("plugin:http|fetch", { clientConfig: { method: "POST",
    url: "http://127.0.0.1:36121/api/echo", headers: [], data: null } }, { body: bytes });
  bytes.fill(0);
  const behindPost = h.invoke("plugin:http|fetch", { clientConfig: { method: "GET",
    url: "http://127.0.0.1:36121/api/status", headers: [], data: null } });
  const [postRid, behindRid] = await Promise.all([post, behindPost]);
  await h.invoke("plugin:http|fetch_send", { rid: postRid });
  // Each piece ends with one byte: 1 when the body ended with it.
  let echoed = "";
  const echoDecoder = new TextDecoder();
  for (;;) {
    const piece = new Uint8Array(await h.invoke("plugin:http|fetch_read_body", { rid: postRid }));
    echoed += echoDecoder.decode(piece.subarray(0, piece.length - 1), { stream: true });
    if (piece[piece.length - 1] === 1) break;
  }
  r.piecedEcho = JSON.parse(echoed);
  r.piecedOrder = behindRid > postRid;
  const token = await h.invoke("agent_control_token");
  r.piecedAnswer = token === "\u00e9\ud834\udd1ex".repeat(300000);
  const framed = new Promise((res) => window.addEventListener("message", (e) => res(e.data), { once: true }));
  const frame = document.createElement("iframe");
  frame.src = "http://127.0.0.1:${port}/frame.html";
  document.body.appendChild(frame);
  r.frame = await Promise.race([framed, new Promise((res) => setTimeout(() => res("no answer from the frame"), 20000))]);
  r.stillServing = await settle(h.invoke("updater_key_present"));
  return r;`;

// Makes a recorder the default program for web and mail addresses in the private home; the
// returned function reads what it was given so far.
function recordingOpener(home) {
  const log = join(home, "opened.txt");
  const recorder = join(home, "recorder.sh");
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  const applications = join(home, ".local/share/applications");
  mkdirSync(applications, { recursive: true });
  writeFileSync(join(applications, "recorder.desktop"), ["[Desktop Entry]", "Type=Application", "Name=Recorder",
    `Exec=${recorder} %u`, "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;", ""].join("\n"));
  mkdirSync(join(home, ".config"), { recursive: true });
  writeFileSync(join(home, ".config/mimeapps.list"), ["[Default Applications]",
    ...["http", "https", "mailto"].map((s) => `x-scheme-handler/${s}=recorder.desktop`), ""].join("\n"));
  return () => (existsSync(log) ? readFileSync(log, "utf8").trim().split("\n") : []);
}

async function main() {
  if (scenario === "page") {
    const app = start([], pageChecks);
    const r = await result(app);
    assert.equal(r.title, "Tesselyn");
    assert.equal(r.root, true);
    assert.equal(r.origin, "tesselyn://localhost/index.html");
    assert.equal(r.contentType, "text/html");
    // The placeholder page of a build without the web application has no script to hash.
    const webBuilt = existsSync(new URL("../../web/dist/index.html", import.meta.url));
    assert.match(r.policy, webBuilt ? /^default-src 'self'; script-src 'self'( 'sha256-[A-Za-z0-9+/]+=*')+; style-src /
      : /^default-src 'self'; script-src 'self'; style-src /);
    assert.equal(r.inlineRan, false, "an inline script ran");
    assert.equal(r.foreign, "refused");
    assert.equal(r.foreignRan, false, "a foreign script ran");
    assert.ok(!hits.includes("/foreign.js"), "the foreign script was requested at all");
    const windows = visibleWindows();
    assert.equal(windows.length, 1, "one visible window");
    const geometry = execFileSync("xdotool", ["getwindowgeometry", windows[0]], { encoding: "utf8" });
    assert.match(geometry, /Geometry: 1160x780/);
    app.child.kill("SIGTERM");
    assert.deepEqual(await exited(app, "exit after SIGTERM"), { code: 0, signal: null });
  } else if (scenario === "bridge") {
    mkdirSync(join(home, ".tesselyn"), { recursive: true });
    writeFileSync(join(home, ".tesselyn", "control-token"), "\u00e9\ud834\udd1ex".repeat(300000));
    const app = start([], bridgeChecks);
    const r = await result(app);
    assert.equal(r.frozen, true);
    assert.deepEqual(r.updaterKey, { ok: false });
    assert.deepEqual(r.appimage, { ok: false });
    assert.deepEqual(r.crash, { ok: null });
    assert.equal(typeof r.dark.ok, "boolean", JSON.stringify(r.dark));
    assert.deepEqual(r.missing, { error: "invalid args `enabled` for command `set_start_at_login`: command set_start_at_login missing required key enabled" });
    assert.deepEqual(r.wrongType, { error: "invalid args `enabled` for command `set_start_at_login`: invalid type: string \"yes\", expected a boolean" });
    assert.deepEqual(r.unknown, { error: "Command Quit_app not found" });
    assert.equal(typeof r.fetchInScope.ok, "number", JSON.stringify(r.fetchInScope));
    assert.ok(r.fetchOutOfScope.error, JSON.stringify(r.fetchOutOfScope));
    assert.ok(!hits.includes("/outside"), "a fetch outside the scope reached the server");
    assert.ok(r.processExit.error, "process exit was not refused");
    assert.deepEqual(r.version, { ok: "2.17.5" });
    assert.deepEqual(r.name, { ok: "Tesselyn" });
    assert.equal(r.notification, true, "the notification interface was not replaced at page load");
    assert.ok(r.badArgs.error && r.unserialisable.error, JSON.stringify(r));
    assert.deepEqual(r.raw, ["no answer", "no answer", "no answer"]);
    assert.deepEqual(r.parallel, Array(20).fill(r.dark.ok), "parallel calls each got their own answer");
    assert.deepEqual(r.large, Array(6).fill({ ok: false }));
    assert.deepEqual([r.piecedBody, r.piecedAnswer], [{ ok: false }, true]);
    assert.deepEqual([r.piecedEcho, r.piecedOrder], [{ length: 2500001, pattern: true }, true]);
    assert.equal(r.frame.hasHost, false, "the framed page saw the host global");
    assert.deepEqual(r.frame.results, ["no answer", "no answer", "no answer"]);
    assert.deepEqual(r.stillServing, { ok: false });
    app.child.kill("SIGINT");
    assert.deepEqual(await exited(app, "exit after SIGINT"), { code: 0, signal: null });
  } else if (scenario === "foreign-page") {
    // The page tries to leave: a script navigation to a local page, a pop-up, a mail link, a file
    // address and a link to a new window that the user clicks. The window stays on the application's page; web and mail addresses go
    // to the system's opener (a recorder of the test's own here), the file nowhere.
    const opened = recordingOpener(home);
    const app = start([], `
      const h = window.__TESSELYN_HOST__;
      const sleep = (ms) => new Promise((res) => setTimeout(res, ms));
      const openedSoFar = async () => {
        const rid = await h.invoke("plugin:http|fetch", { clientConfig: { method: "GET",
          url: "http://127.0.0.1:36121/opened", headers: [], data: null } });
        await h.invoke("plugin:http|fetch_send", { rid });
        // Each piece ends with one byte: 1 when the body ended with it.
        let text = "";
        const decoder = new TextDecoder();
        for (;;) {
          const piece = new Uint8Array(await h.invoke("plugin:http|fetch_read_body", { rid }));
          text += decoder.decode(piece.subarray(0, piece.length - 1), { stream: true });
          if (piece[piece.length - 1] === 1) break;
        }
        return JSON.parse(text);
      };
      // A refused navigation tells the page nothing: the next attempt waits until the opener
      // has the last one, so that it does not cancel it before the window has decided on it.
      const handedOn = async (address) => {
        while (!(await openedSoFar()).includes(address)) await sleep(50);
      };
      location.href = "http://127.0.0.1:${port}/top.html";
      await handedOn("http://127.0.0.1:${port}/top.html");
      const popup = window.open("https://example.com/popup");
      const link = document.createElement("a");
      link.href = "mailto:team@example.com";
      document.body.appendChild(link);
      link.click();
      await handedOn("mailto:team@example.com");
      // The file address goes nowhere, so nothing says when it was refused; the click below
      // opens a new window, which a pending navigation does not cancel.
      location.href = "file:///etc/hostname";
      // A link to a new window over the whole page, for the user's click below.
      const wide = document.createElement("a");
      wide.href = "https://example.com/new-window";
      wide.target = "_blank";
      wide.style.cssText = "position: fixed; inset: 0; z-index: 2147483647; background: white";
      document.body.appendChild(wide);
      // Drawn before the click below: two frames later it is on the screen.
      await new Promise((res) => requestAnimationFrame(() => requestAnimationFrame(res)));
      return { at: location.href, popup, host: typeof window.__TESSELYN_HOST__ };`);
    const r = await result(app);
    assert.deepEqual(r, { at: "tesselyn://localhost/index.html", popup: null, host: "object" });
    const [window] = visibleWindows();
    execFileSync("xdotool", ["mousemove", "--window", window, "300", "300", "click", "1"]);
    const expected = [`http://127.0.0.1:${port}/top.html`, "https://example.com/new-window", "mailto:team@example.com"];
    const deadline = Date.now() + 20000;
    while (!expected.every((a) => opened().includes(a)) && Date.now() < deadline)
      await new Promise((res) => setTimeout(res, 100));
    assert.deepEqual(opened().filter((a) => expected.includes(a)).sort(), [...expected].sort(), `opened: ${opened()}`);
    assert.ok(!opened().includes("file:"), "a file address reached the opener");
    assert.equal(reports.length, 0, "the foreign page ran in the window");
    assert.equal(visibleWindows().length, 1, "one visible window");
    app.child.kill("SIGTERM");
    assert.deepEqual(await exited(app, "exit after SIGTERM"), { code: 0, signal: null });
  } else if (scenario === "blank-page") {
    // about:blank asks the window's navigation rules nothing: set by the page's script, or by a
    // frame of another origin after a click, it must still give way to the application's page.
    const app = start([], `
      if (location.href !== "tesselyn://localhost/index.html") return { back: false, at: location.href };
      if (load === 1) {
        location.href = "about:blank";
        return { back: false, at: "leaving" };
      }
      const frame = document.createElement("iframe");
      frame.src = "http://127.0.0.1:${port}/blank-top.html";
      frame.style.cssText = "position: fixed; inset: 0; width: 100vw; height: 100vh; border: 0; z-index: 2147483647";
      await new Promise((res) => { frame.onload = res; document.body.appendChild(frame); });
      return { back: true, load, host: typeof window.__TESSELYN_HOST__ };`);
    const backs = () => app.lines.filter((l) => l.startsWith("TESSELYN-TEST-RESULT ")).map((l) =>
      JSON.parse(l.slice("TESSELYN-TEST-RESULT ".length))).filter((r) => r.back);
    const shownAgain = () => app.lines.filter((l) => l === "TESSELYN-TEST-EVENT showed the app page again after about:blank");
    await waitFor(app, () => (backs().length === 1 ? true : undefined), "the page to come back after its script blanked it");
    assert.equal(shownAgain().length, 1);
    assert.equal(backs()[0].host, "object", "the page that came back has no host");
    const [window] = visibleWindows();
    execFileSync("xdotool", ["mousemove", "--window", window, "300", "300", "click", "1"]);
    await waitFor(app, () => (backs().length === 2 ? true : undefined), "the page to come back after the frame blanked it");
    assert.equal(shownAgain().length, 2);
    assert.equal(visibleWindows().length, 1, "one visible window");
    app.child.kill("SIGTERM");
    assert.deepEqual(await exited(app, "exit after SIGTERM"), { code: 0, signal: null });
  } else if (scenario === "start-up-failures") {
    // Each failure leaves the first crash record in a home of its own and ends with code 101.
    const crash = (h) => readFileSync(join(h, ".tesselyn", "window-crash.txt"), "utf8");
    const noDisplay = start([], null, { DISPLAY: "", WAYLAND_DISPLAY: "" });
    assert.deepEqual(await exited(noDisplay, "the start without a display to end"), { code: 101, signal: null });
    assert.match(crash(home), /^window panicked: error while building Tesselyn: there is no display to open \(neither WAYLAND_DISPLAY nor DISPLAY is set\): start Tesselyn inside a desktop session \(run\.cpp:\d+\) on thread main$/);
    const contextHome = join(home, "context");
    mkdirSync(join(home, "run-context"), { mode: 0o700 });
    const failing = start([], null, { HOME: contextHome, XDG_RUNTIME_DIR: join(home, "run-context"),
      TESSELYN_TEST_PANIC_IN_CONTEXT: "1" });
    assert.deepEqual(await exited(failing, "the failing context to end"), { code: 101, signal: null });
    assert.match(crash(contextHome), /^window panicked: the application context could not be built \(run\.cpp:\d+\) on thread app-context$/);
    assert.match(failing.stderr, /application context panicked/);
    assert.equal(failing.lines.length, 0, "the failing start opened a page");
  } else if (scenario === "channels") {
    const app = start([], `
      const h = window.__TESSELYN_HOST__;
      const sleep = (ms) => new Promise((res) => setTimeout(res, ms));
      if (load === 2) {
        // The new page numbers its channels afresh, as the old one did; what the old page asked
        // for must not reach them, and its own call gets its own answer.
        const got = [];
        const channels = [new h.Channel((m) => got.push(m)), new h.Channel((m) => got.push(m))];
        const mine = await h.invoke("answer_later", { ms: 3000, value: "new page", onEvent: channels[1] });
        await sleep(300);
        return { ids: channels.map((c) => c.id), got, mine };
      }
      const got = [];
      const channel = new h.Channel((message) => got.push(message));
      const answer = await h.invoke("emit_to_channel", { onEvent: channel, count: 300 });
      const deadline = Date.now() + 20000;
      while (got.length < 300 && Date.now() < deadline) await new Promise((res) => setTimeout(res, 20));
      channel.close();
      const rid = await h.invoke("make_resource");
      const resource = new h.Resource(rid);
      const closed = await resource.close();
      const closedAgain = await resource.close().then(() => "closed twice", (e) => e.message);
      // A handle the page never closes ends with the page.
      await h.invoke("make_resource");
      // Answered, with a channel message, long after the reload below.
      const late = new h.Channel(() => {});
      h.invoke("answer_later", { ms: 2500, value: "old page", onEvent: late });
      setTimeout(() => location.reload(), 100);
      return { answer, count: got.length, ordered: got.every((m, i) => m.seq === i && m.a === 2 * i),
               keys: Object.keys(got[0] ?? {}), rid, closed, closedAgain };`);
    const r = await result(app);
    assert.equal(r.answer, 300);
    assert.equal(r.count, 300, "every channel message arrived");
    assert.equal(r.ordered, true, "channel messages arrived in the order sent");
    assert.deepEqual(r.keys, ["z", "seq", "a"]);
    assert.equal(typeof r.rid, "number");
    assert.equal(r.closed, null);
    assert.equal(r.closedAgain, `no resource ${r.rid}`);
    const released = () => app.lines.filter((l) => l === "TESSELYN-TEST-EVENT resource released").length;
    await waitFor(app, () => (released() === 2 ? true : undefined), "the unclosed handle to end with its page", 20000);
    const results = () => app.lines.filter((l) => l.startsWith("TESSELYN-TEST-RESULT "));
    await waitFor(app, () => (results().length === 2 ? true : undefined), "the reloaded page's result", 20000);
    const reloaded = JSON.parse(results()[1].slice("TESSELYN-TEST-RESULT ".length));
    assert.deepEqual(reloaded.ids, [1, 2], "the new page's channels reuse the old page's numbers");
    assert.deepEqual(reloaded.got, [{ late: "new page" }], "only the new page's own message reached it");
    assert.equal(reloaded.mine, "new page");
    app.child.kill("SIGTERM");
    assert.deepEqual(await exited(app, "exit after SIGTERM"), { code: 0, signal: null });
  } else if (scenario === "close-without-tray") {
    // No tray host runs in this session, so closing the window ends the program by the exit path.
    const app = start([], "return document.title;");
    assert.equal(await result(app), "Tesselyn");
    const windows = visibleWindows();
    assert.equal(windows.length, 1, "one visible window");
    execFileSync(process.env.TESSELYN_CLOSE_WINDOW, [windows[0]]);
    assert.deepEqual(await exited(app, "exit after closing the window"), { code: 0, signal: null });
  } else if (scenario === "second-instance") {
    const first = start([], "return document.title;");
    assert.equal(await result(first), "Tesselyn");
    const second = start(["--hidden", "extra"]);
    assert.deepEqual(await exited(second, "the second start to end"), { code: 0, signal: null });
    await waitFor(first, line("TESSELYN-TEST-EVENT second-instance"), "the hand-over", 20000);
    assert.equal(second.lines.filter((l) => l.startsWith("TESSELYN-TEST-EVENT loaded")).length, 0,
      "the second start opened a page");
    assert.equal(visibleWindows().length, 1, "one visible window");
    assert.equal(first.exit, null, "the first instance ended");
    first.child.kill("SIGTERM");
    assert.deepEqual(await exited(first, "exit after SIGTERM"), { code: 0, signal: null });
  } else {
    throw new Error(`unknown scenario ${scenario}`);
  }
}

try {
  await main();
  console.log(`${scenario}: passed`);
} catch (error) {
  console.error(`${scenario}: FAILED: ${error.stack ?? error}`);
  process.exitCode = 1;
} finally {
  for (const c of children) if (!c.exit) c.child.kill("SIGKILL");
  server.close();
  daemonPort.close();
  try {
    rmSync(home, { recursive: true, force: true, maxRetries: 5 });
  } catch {
    // A web-view process that is still ending may write into it; the folder is temporary anyway.
  }
}
