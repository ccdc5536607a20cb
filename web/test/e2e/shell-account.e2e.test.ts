// The real page against the stand-in daemon, in a plain browser and in the simulated web view:
// sign-in, onboarding and the set-up guide to Sessions; a refused key; the account step's
// "not now"; the relay banner; and, inside the web view, an update installed and restarted into.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { relayUsageIn } from "../daemon/fixtures/relay";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type OpenOptions, type Site } from "./shell-harness";

const TOKEN = "account-token";
let site: Site;

// Building the page takes long on a busy machine.
beforeAll(async () => {
  site = await openSite();
}, 180_000);
afterAll(() => site?.close());

// Runs in the page first: addresses handed to the system or a new window are noted, not opened;
// inside the web view the updater and the restart answer as a scripted shell would.
function scriptedShell() {
  const opened: string[] = [];
  const updater: { cmd: string; args: unknown }[] = [];
  Object.defineProperty(window, "__opened", { value: opened });
  Object.defineProperty(window, "__updater", { value: updater });
  window.open = (address?: string | URL) => {
    opened.push(String(address));
    return null;
  };
  type Emit = { onmessage: (event: unknown) => void };
  const own: Record<string, (args: Record<string, unknown>) => unknown> = {
    "plugin:opener|open_url": (args) => void opened.push(String(args.url)),
    installed_as_appimage: () => true,
    updater_key_present: () => true,
    "plugin:updater|check": () => ({ rid: 77, currentVersion: "9.9.9-e2e", version: "10.0.0", rawJson: {} }),
    "plugin:updater|download_and_install": async (args) => {
      const channel = args.onEvent as Emit;
      channel.onmessage({ event: "Started", data: { contentLength: 4000 } });
      for (let i = 0; i < 4; i++) channel.onmessage({ event: "Progress", data: { chunkLength: 1000 } });
      channel.onmessage({ event: "Finished" });
      return null;
    },
    "plugin:process|restart": () => null,
  };
  const realDefine = Object.defineProperty;
  Object.defineProperty = function (target: object, key: PropertyKey, descriptor: PropertyDescriptor) {
    if (target === window && key === "__TESSELYN_HOST__") {
      const inner = descriptor.value as { invoke: (cmd: string, args?: unknown, options?: unknown) => Promise<unknown> };
      const invoke = async (cmd: string, args: Record<string, unknown> = {}, options?: unknown) => {
        const handler = own[cmd];
        if (!handler) return inner.invoke(cmd, args, options);
        updater.push({ cmd, args: cmd.includes("download") ? {} : JSON.parse(JSON.stringify(args)) });
        return handler(args);
      };
      descriptor = { value: Object.freeze({ ...inner, invoke }) };
    }
    return realDefine(target, key, descriptor);
  } as typeof Object.defineProperty;
}

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  const open = async (options: Partial<OpenOptions> = {}) => {
    page = await openApp(site, {
      webView,
      daemonUrl: daemon.url,
      token: TOKEN,
      initScript: `var __name = (target) => target;(${scriptedShell.toString()})();`,
      ...options,
    });
    return page;
  };
  const fixtures = () => daemon.state.fixtures;
  const opened = () => page.evaluate(() => (window as unknown as { __opened: string[] }).__opened);

  it("signs in, names the computer, and goes through the guide to Sessions", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: false, hostname: "standin", daemonVersion: "1.2.3" });
    Object.assign(fixtures().loginPlan, { outcome: "ready", pollsBeforeOutcome: 0 });
    await open();
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    expect(await page.getByTestId("user-code").textContent()).toBe("WXYZ-1234");
    await expect.poll(opened).toEqual(["https://login.example.test/device?code=WXYZ-1234"]);
    await page.getByTestId("onboarding").waitFor({ timeout: 10_000 });
    const connect = page.getByRole("button", { name: "Connect this computer" });
    await connect.waitFor();
    await page.getByRole("textbox").fill("atlas");
    await connect.click();
    await page.getByTestId("setup-guide").waitFor();
    await page.getByText("Get atlas ready to work on from anywhere").waitFor();
    expect(await page.getByTestId(/^guide-step-/).count()).toBe(6);
    await page.getByRole("button", { name: "Go to Sessions" }).click();
    await page.locator('main[data-screen="sessions"]').waitFor();
    const enroll = daemon.log.filter((r) => r.path === "/api/enroll").map((r) => JSON.parse(r.body));
    expect(enroll).toEqual([{ hostname: "atlas", role: "both" }]);
  });

  it("shows the daemon's words for a refused key and keeps the form", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: false, hostname: "standin", daemonVersion: "1.2.3" });
    daemon.script({ method: "POST", path: "/api/enroll", reply: { status: 400, body: '{"error":"this key has expired"}', contentType: "application/json" } });
    await open();
    await page.getByRole("button", { name: "advanced: use an enrollment key" }).click();
    const form = page.getByTestId("enrollment-key-form");
    await form.getByRole("textbox").nth(1).fill("tskey-old");
    await form.getByRole("button", { name: "Connect" }).click();
    await form.getByText(/this key has expired/).waitFor();
    expect(await page.locator("[data-gate=signIn]").count()).toBe(1);
  });

  it("goes on without an account after \"not now\", until the page reloads", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, hostname: "standin", accountName: "", daemonVersion: "1.2.3" });
    await open();
    await page.getByRole("button", { name: "not now" }).click();
    await page.getByTestId("main-layout").waitFor();
    await page.reload();
    await page.getByTestId("account-step").waitFor();
  });

  it("hides the relay banner when dismissed and shows it again when the allowance is spent", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, hostname: "standin", accountName: "ada", daemonVersion: "1.2.3" });
    fixtures().relayUsage = structuredClone(relayUsageIn.near);
    await open({ beforeLoad: (p) => p.clock.install() });
    const banner = page.getByTestId("relay-banner");
    await banner.getByText(/^One device \(laptop\) is being reached through a relay, and 4.60 GB/).waitFor();
    await banner.getByRole("button", { name: "Dismiss" }).click();
    await banner.waitFor({ state: "detached" });
    fixtures().relayUsage = structuredClone(relayUsageIn.over);
    await page.clock.fastForward(30_000);
    await banner.getByText(/allowance is spent \(5.10 GB of 5.00 GB\)/).waitFor();
  });

  // Only the desktop window has an updater: the plain browser defines no such test (a skipped
  // test counts as failed in the run's tally).
  if (webView) it("installs a found update by itself and restarts into it when the daemon asks", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, hostname: "standin", accountName: "ada", daemonVersion: "1.2.3" });
    // The pages of earlier tests ran the updater too: only this page's reports count.
    daemon.log.length = 0;
    const device = () => fixtures().devices.get("standin")!.update;
    device().appPhase = "";
    await open();
    await expect.poll(() => device()?.appPhase, { timeout: 10_000 }).toBe("ready");
    const updater = () => page.evaluate(() => (window as unknown as { __updater: { cmd: string }[] }).__updater.map((c) => c.cmd));
    expect(await updater()).not.toContain("plugin:process|restart");
    const phases = daemon.log.filter((r) => r.path === "/api/update/app").map((r) => JSON.parse(r.body).phase);
    expect(phases[0]).toBe("checking");
    expect(phases.at(-1)).toBe("ready");
    // "available", then 0, 25, 50, 75 and 100 %: one report per whole-percent change.
    expect(phases).toEqual(["checking", ...Array(6).fill("downloading"), "ready"]);

    daemon.state.status = decodeStatusAnswer({ ...daemon.state.status, update: { requested: true } });
    daemon.events.publish("node", daemon.state.status);
    await expect.poll(updater).toContain("plugin:process|restart");
  });
});
