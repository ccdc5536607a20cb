// The real program reaches the Sessions screen from the sidebar, and a session that starts
// waiting for a permission gives one desktop notification at a notification server of the test's
// own. Usage (under Xvfb and a D-Bus session):
//   node sessions_notify_e2e.mjs <program> <notification-server>
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { runPageScript } from "../e2e-common/shell_window.mjs";

const [program, server] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// In the page: the main layout once the veil has gone, the sidebar's "Agent sessions" entry, then
// the Sessions screen with its list.
const pageScript = `
  const until = Date.now() + 60000;
  while (!document.querySelector('[data-testid="main-layout"]') || document.querySelector('[data-testid="connecting-veil"]')) {
    if (Date.now() > until) return { failed: "no main layout", text: document.body.innerText.slice(0, 400) };
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  const entry = Array.from(document.querySelectorAll('[data-testid="sidebar"] button'))
    .find((b) => b.textContent.trim() === "Agent sessions" && !b.getAttribute("aria-label"));
  if (!entry) return { failed: "no Agent sessions entry" };
  entry.click();
  while (!(document.querySelector("main[data-screen]")?.getAttribute("data-screen") === "sessions" &&
           document.querySelector('[data-testid="session-group"]') && document.querySelector('[data-testid="session-list"]'))) {
    if (Date.now() > until) return { failed: "no Sessions screen", text: document.body.innerText.slice(0, 400) };
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return {
    heading: document.querySelector("h1")?.textContent,
    rows: document.querySelectorAll('[data-testid="session-row"]').length,
  };`;

const notifications = [];
const notifier = spawn(server, [], { stdio: ["pipe", "pipe", "inherit"] });
try {
  await new Promise((resolve, reject) => {
    let buffer = "";
    notifier.stdout.on("data", (chunk) => {
      buffer += chunk;
      let at;
      while ((at = buffer.indexOf("\n")) >= 0) {
        const line = buffer.slice(0, at);
        buffer = buffer.slice(at + 1);
        if (line === "ready") resolve();
        else if (line.startsWith("NOTIFY\t")) notifications.push(line.split("\t").slice(1));
      }
    });
    notifier.on("exit", (code) => reject(new Error(`the notification server ended (${code})`)));
    setTimeout(() => reject(new Error("the notification server did not take its name")), 10000);
  });

  const { reported, exit } = await runPageScript(program, pageScript, async (_reported, { home }) => {
    const token = readFileSync(join(home, ".tesselyn", "control-token"), "utf8").trim();
    // The session on the other device starts waiting for a permission, as its device reports it.
    const answer = await fetch("http://127.0.0.1:36121/api/test/sessions/studio/s-remote-3", {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
      body: JSON.stringify({ awaitingPermission: true, working: false }),
    });
    assert.equal(answer.status, 200);
    // Told after ten seconds of waiting; a little longer shows that it is told once.
    const deadline = Date.now() + 25000;
    while (notifications.length === 0 && Date.now() < deadline) await sleep(100);
    await sleep(3000);
  });
  assert.equal(reported.failed, undefined, JSON.stringify(reported));
  assert.equal(reported.heading, "Sessions");
  assert.equal(reported.rows, 3);
  assert.deepEqual(notifications, [["Tesselyn", "claude needs you", "Waiting for your permission on studio · render"]]);
  assert.deepEqual(exit, { code: 0, signal: null });
  console.log("sessions and one notification: passed");
} catch (error) {
  console.error(`sessions notification: FAILED: ${error.stack ?? error}`);
  process.exitCode = 1;
} finally {
  notifier.stdin.end();
}
process.exit();
