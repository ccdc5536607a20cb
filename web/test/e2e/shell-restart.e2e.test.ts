// A daemon that goes away and comes back with a new control token, in the simulated web view
// whose host reads the token file at every question as the real host does: the window shows
// the unreachable screen and then returns to the main layout by itself, without a reload.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { startStandin, type Standin } from "../daemon/server";
import { openApp, openSite, shellCalls, type Site } from "./shell-harness";

let site: Site;
let home: string;
let daemon: Standin;
let page: Page | undefined;

beforeAll(async () => {
  site = await openSite();
  home = mkdtempSync(join(tmpdir(), "tesselyn-restart-"));
  daemon = await startStandin({ port: 0, home, requireToken: "always" });
});
afterAll(async () => {
  await page?.close();
  await daemon?.close();
  await site?.close();
  rmSync(home, { recursive: true, force: true });
});

it("after a restart with a new token the window leaves the unreachable screen without a reload", async () => {
  daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: "desk", accountName: "ada" });
  page = await openApp(site, {
    webView: true,
    daemonUrl: daemon.url,
    token: "unused: the host reads the token file",
    tokenFile: join(home, ".tesselyn", "control-token"),
  });
  await page.getByTestId("main-layout").waitFor();
  await page.evaluate(() => Object.assign(window, { __sameDocument: true }));
  const before = daemon.token;

  // The daemon goes away: nothing answers and the open streams break.
  daemon.script({ path: "/api/status", reply: { status: 503, body: "down" } });
  daemon.script({ path: /^\/api\/events/, reply: { status: 503, body: "down" } });
  daemon.dropConnections();
  await page.getByTestId("unreachable-screen").waitFor();

  // It comes back with a new token in its file and refuses the old one.
  const after = daemon.rotateToken();
  const sentFrom = daemon.log.length;
  daemon.clearScripts();
  await page.getByTestId("main-layout").waitFor();

  expect(await page.evaluate(() => (window as unknown as { __sameDocument?: boolean }).__sameDocument)).toBe(true);
  const bearers = daemon.log.slice(sentFrom).map((r) => r.headers.authorization);
  expect(bearers).toContain(`Bearer ${before}`);
  expect(bearers).toContain(`Bearer ${after}`);
  const questions = (await shellCalls(page)).filter((c) => c.cmd === "agent_control_token");
  expect(questions.length).toBeGreaterThanOrEqual(2);
});
