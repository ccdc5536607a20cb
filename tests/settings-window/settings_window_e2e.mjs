// The real program's Settings › User page drives start at login for real: the card turns the
// autostart entry off and on again, and an AppImage build (APPIMAGE naming a file) gets the
// applications-menu card, which a plain build never shows.
// Usage (under Xvfb and a D-Bus session): node settings_window_e2e.mjs <program>
import assert from "node:assert/strict";
import { existsSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { privateHome } from "../e2e-common/private_home.mjs";
import { runPageScript } from "../e2e-common/shell_window.mjs";

// Opens Settings › User, reads the start-at-login card, clicks it once and waits for it to flip.
const pageScript = `
  const deadline = Date.now() + 60000;
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (find, what) => {
    for (;;) {
      const found = find();
      if (found) return found;
      if (Date.now() > deadline) throw new Error("no " + what + ": " + document.body.innerText.slice(0, 300));
      await sleep(20);
    }
  };
  const buttonNamed = (name, within = document) => Array.from(within.querySelectorAll("button")).find((b) => b.textContent.trim() === name);
  const sidebar = await until(() => document.querySelector('[data-testid="sidebar"]'), "sidebar");
  Array.from(sidebar.querySelectorAll("button")).find((b) => b.textContent.includes("Settings")).click();
  const column = await until(() => document.querySelector('nav[aria-label="Settings"]'), "settings column");
  (await until(() => buttonNamed("User", column), "User entry")).click();
  const card = await until(() => Array.from(document.querySelectorAll(".section-card")).find((c) => c.textContent.includes("Open Tesselyn when you log in")), "start-at-login card");
  const before = await until(() => buttonNamed("Turn on", card) ?? buttonNamed("Turn off", card), "start-at-login button");
  const was = before.textContent.trim();
  before.click();
  const flipped = was === "Turn on" ? "Turn off" : "Turn on";
  await until(() => buttonNamed(flipped, card), "the flipped button");
  // The applications-menu card may be absent by design, which no event tells: a short look.
  await sleep(200);
  return { was, now: flipped, applicationsMenu: document.body.innerText.includes("Show in the applications menu") };
`;

const program = process.argv[2];
const owned = privateHome("tesselyn-settings-window-");
const entry = join(owned.env.XDG_CONFIG_HOME, "autostart", "Tesselyn.desktop");
try {
  // First start: the program turns start at login on by itself; the card turns it off.
  const first = await runPageScript(program, pageScript, undefined, { home: owned });
  assert.equal(first.reported.failed, undefined, JSON.stringify(first.reported));
  assert.deepEqual(first.reported, { was: "Turn off", now: "Turn on", applicationsMenu: false });
  assert.equal(existsSync(entry), false, "the autostart entry is still there after Turn off");

  // Second start, as an AppImage build: the choice stays off until the card turns it on again.
  const appimage = join(owned.home, "Tesselyn.AppImage");
  writeFileSync(appimage, "#!/bin/sh\n", { mode: 0o755 });
  const second = await runPageScript(program, pageScript, undefined, { home: owned, env: { APPIMAGE: appimage } });
  assert.deepEqual(second.reported, { was: "Turn on", now: "Turn off", applicationsMenu: true });
  assert.equal(existsSync(entry), true, "no autostart entry after Turn on");
  console.log("settings window: passed");
} catch (error) {
  console.error(`settings window: FAILED: ${error.stack ?? error}`);
  process.exitCode = 1;
} finally {
  rmSync(owned.home, { recursive: true, force: true, maxRetries: 5 });
}
process.exit();
