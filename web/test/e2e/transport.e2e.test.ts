// The transport, the streams and the guest modules in a real browser against the stand-in
// daemon, in both ways the page runs: in a plain browser and inside the (simulated) web view.
import { rmSync } from "node:fs";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { launchBrowser, type Browser } from "./browser";
import { buildHarness } from "./buildHarness";
import { redirectDaemon } from "./plainBrowser";
import { simulateHost, type HostCall } from "./simulatedHost";
import { serveFolder } from "./staticServer";

const TOKEN = "e2e-token";
let browser: Browser;
let site: { url: string; close(): Promise<void> };
let built: string;

beforeAll(async () => {
  built = await buildHarness();
  site = await serveFolder(built);
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await site?.close();
  rmSync(built, { recursive: true, force: true });
});


describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page;

  useModeDaemon({ token: TOKEN, webView, browser: () => browser, started: (d) => (daemon = d) });

  async function openPage(): Promise<Page> {
    page = await browser.context.newPage();
    if (webView) await page.addInitScript(simulateHost, { daemonUrl: daemon.url, token: TOKEN, version: "9.9.9-e2e" });
    else await page.addInitScript(redirectDaemon, daemon.url);
    await page.goto(site.url + "/index.html");
    await page.waitForSelector("body[data-ready=true]", { state: "attached" });
    return page;
  }
  const hostCalls = () => page.evaluate(() => (window as unknown as { __hostCalls: HostCall[] }).__hostCalls);
  const lastAuthorization = () => daemon.log.at(-1)!.headers.authorization;

  it("the core client reads the status, with the token only inside the web view", async () => {
    await openPage();
    daemon.state.status = { ...daemon.state.status, daemonVersion: "4.5.6" };
    const result = await page.evaluate(() => window.harness.coreGet("/api/status"));
    expect(result).toMatchObject({ ok: true, value: { daemonVersion: "4.5.6" } });
    expect(lastAuthorization()).toBe(webView ? `Bearer ${TOKEN}` : undefined);
    expect(await page.evaluate(() => window.harness.inWebView())).toBe(webView);
  });

  it("the core client reports a refusal with the path and the body", async () => {
    await openPage();
    daemon.script({ path: "/api/enroll", reply: { status: 500, body: "enrolment broke" } });
    const result = await page.evaluate(() => window.harness.corePost("/api/enroll", { name: "x" }));
    expect(result).toMatchObject({ ok: false, failure: { message: "agent answered 500 on /api/enroll: enrolment broke" } });
    expect(daemon.log.at(-1)).toMatchObject({ method: "POST", body: '{"name":"x"}' });
  });

  it("the gateway client tells a daemon that lacks the endpoint", async () => {
    await openPage();
    daemon.script({ path: "/api/providers", reply: { status: 404, body: "404 page not found" } });
    const result = await page.evaluate(() => window.harness.gateway("GET", "/api/providers"));
    expect(result).toEqual({
      ok: false,
      failure: { kind: "missing", message: "this Tesselyn daemon has no /api/providers yet — update it", status: null },
    });
  });

  it("the session client carries the daemon's words and status", async () => {
    await openPage();
    daemon.script({
      path: "/api/sessions/s1/prompt",
      reply: { status: 409, body: '{"error":"edited since you opened it"}', contentType: "application/json" },
    });
    const result = await page.evaluate(() => window.harness.session("POST", "/api/sessions/s1/prompt", { text: "hi" }));
    expect(result).toEqual({ ok: false, failure: { kind: "api", message: "edited since you opened it", status: 409 } });
  });

  it("the binary client reads bytes and their type", async () => {
    await openPage();
    daemon.script({ path: "/api/sessions/n/s/blobs/b1", reply: { status: 200, body: "blob bytes", contentType: "image/png" } });
    const result = await page.evaluate(() => window.harness.binary("/api/sessions/n/s/blobs/b1"));
    expect(result).toEqual({ ok: true, value: { text: "blob bytes", contentType: "image/png" } });
  });

  it("a streaming request hands over its events as they come", async () => {
    await openPage();
    daemon.script({
      path: "/api/chat",
      reply: { stream: ['event: token\ndata: {"text":"hel', 'lo"}\n\n', 'event: done\ndata: {}\n\n'], chunkDelayMs: 20 },
    });
    const result = await page.evaluate(() => window.harness.postStream("/api/chat", { message: "hi" }));
    expect(result).toEqual({
      outcome: { cancelled: false, error: null },
      events: [["token", { text: "hello" }], ["done", {}]],
    });
  });

  it("the event stream delivers the snapshot, then live deltas", async () => {
    await openPage();
    daemon.state.channels = { node: { daemonVersion: "1" }, fleet: { nodes: [] } };
    await page.evaluate(() => window.harness.subscribe(["node"]));
    await expect.poll(() => daemon.events.openCount(), { timeout: 5_000 }).toBe(1);
    daemon.events.publish("fleet", { nodes: ["ignored"] });
    daemon.events.publish("node", { daemonVersion: "2" });
    await page.waitForFunction(() => window.harness.received.length >= 3);
    expect(await page.evaluate(() => window.harness.received)).toEqual([
      ["reachable", true],
      ["channel", "node", { daemonVersion: "1" }],
      ["channel", "node", { daemonVersion: "2" }],
    ]);
    expect(daemon.log.at(-1)!.path).toBe("/api/events?channels=node");
    await page.evaluate(() => window.harness.unsubscribe());
    await expect.poll(() => daemon.events.openCount(), { timeout: 5_000 }).toBe(0);
  });

  it("the session stream replays, streams live and ends", async () => {
    await openPage();
    daemon.sessions.append("box", "s1", "notice", "old");
    daemon.sessions.append("box", "s1", "notice", "replayed");
    const streaming = page.evaluate(() => window.harness.sessionEvents("box", "s1", 1));
    await expect.poll(() => daemon.sessions.openCount("box", "s1"), { timeout: 5_000 }).toBe(1);
    daemon.sessions.append("box", "s1", "output", "live");
    daemon.sessions.end("box", "s1", "the agent exited");
    expect(await streaming).toEqual({
      events: [
        [2, "notice", "replayed"],
        [3, "output", "live"],
      ],
      ends: ["the agent exited"],
    });
  });

  it("the application version comes from the host, loaded only when asked", async () => {
    await openPage();
    const scripts = () =>
      page.evaluate(() => performance.getEntriesByType("resource").map((e) => e.name).filter((n) => n.endsWith(".js")));
    const before = await scripts();
    const result = await page.evaluate(() => window.harness.appVersion());
    expect(result).toEqual({ ok: true, value: webView ? "9.9.9-e2e" : "dev" });
    if (webView) {
      expect((await scripts()).length).toBeGreaterThan(before.length);
      expect((await hostCalls()).map((c) => c.cmd)).toContain("plugin:app|version");
    }
  });

  if (webView) {
    it("asks the host for the token once and sends every request through the host", async () => {
      await openPage();
      await page.evaluate(() =>
        Promise.all([
          window.harness.coreGet("/api/status"),
          window.harness.coreGet("/api/status"),
          window.harness.gateway("GET", "/api/providers"),
        ]),
      );
      const calls = (await hostCalls()).map((c) => c.cmd);
      expect(calls.filter((c) => c === "agent_control_token")).toHaveLength(1);
      expect(calls.filter((c) => c === "plugin:http|fetch")).toHaveLength(3);
      expect(daemon.log.slice(-3).map((r) => r.headers.authorization)).toEqual(Array(3).fill(`Bearer ${TOKEN}`));
    });
  }
});
