// The page's background work against the stand-in daemon: the unreachable screen and its repair
// actions, the tray push, the polling fallback, problem reports and usage analytics.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TrayState } from "@/core/bridge/commands";
import { decodeStatusAnswer } from "@/core/records/status";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, setAnswers, shellCalls, type ShellHostAnswers, type Site } from "./shell-harness";

const TOKEN = "shell-token";
let site: Site;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());


/** A daemon that answers nothing: its status and its event stream both fail. */
function takeDown(daemon: Standin) {
  daemon.script({ path: "/api/status", reply: { status: 503, body: "down" } });
  daemon.script({ path: /^\/api\/events/, reply: { status: 503, body: "down" } });
}

function useDaemon(webView: boolean) {
  const context = { daemon: undefined as unknown as Standin, page: undefined as Page | undefined };
  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (context.daemon = d) });
  return context;
}

const enrolledStatus = (version = "1.2.3") =>
  decodeStatusAnswer({ enrolled: true, daemonVersion: version, hostname: "desk", accountName: "ada" });

describe.each(pageModes)("in a $name", ({ webView }) => {
  const context = useDaemon(webView);
  const open = async (answers?: Partial<ShellHostAnswers>) => {
    context.page = await openApp(site, { webView, daemonUrl: context.daemon.url, token: TOKEN, answers });
    return context.page;
  };
  const requests = (path: string) => context.daemon.log.filter((r) => r.path.split("?")[0] === path).length;

  it("falls back to polling when the daemon has no event stream: runtimes and models once, the sessions with every pass", async () => {
    const { daemon } = context;
    daemon.state.status = enrolledStatus();
    daemon.script({ path: "/api/events", reply: { status: 404, body: "404 page not found" } });
    const page = await open();
    const warnings: string[] = [];
    page.on("console", (message) => {
      if (message.type() === "warning") warnings.push(message.text());
    });
    await page.getByTestId("main-layout").waitFor();
    await expect.poll(() => requests("/api/runners"), { timeout: 10_000 }).toBeGreaterThanOrEqual(2);
    expect(requests("/api/providers")).toBe(1);
    expect(requests("/api/gateway/models")).toBe(1);
    // Once at start, then with every polling pass.
    expect(requests("/api/sessions")).toBeGreaterThanOrEqual(2);
    expect(requests("/api/tunnels")).toBe(0);
    expect(warnings.filter((w) => w.includes("falling back to polling")).length).toBeLessThanOrEqual(1);
  });

  it("sends the opening and the first screen as one analytics batch, and reports uncaught errors", async () => {
    const { daemon } = context;
    daemon.state.status = enrolledStatus();
    const page = await open();
    await page.getByTestId("main-layout").waitFor();
    const received = () => daemon.state.fixtures.received;
    await expect.poll(() => received().filter((r) => r.path === "/api/analytics").length).toBeGreaterThan(0);
    expect(received().find((r) => r.path === "/api/analytics")!.body).toEqual({
      surface: "desktop",
      events: [{ name: "app_opened" }, { name: "screen_viewed", properties: { screen: "other" } }],
    });
    await page.evaluate(() => void setTimeout(() => Promise.reject(new RangeError("too far"))));
    await expect.poll(() => received().filter((r) => r.path === "/api/problems").length).toBe(1);
    expect(received().find((r) => r.path === "/api/problems")!.body).toEqual({
      kind: "screen",
      text: "RangeError: too far",
      location: "window: unhandled rejection",
      appVersion: webView ? "9.9.9-e2e" : "dev",
      surface: "desktop",
    });
  });

  it("shows the unreachable screen when the daemon does not answer", async () => {
    takeDown(context.daemon);
    const page = await open({ ensure: false });
    await page.getByTestId("unreachable-screen").waitFor();
    expect(await page.getByText("The Tesselyn background service is not reachable").count()).toBe(1);
    // Nothing can be repaired from a plain browser.
    expect(await page.getByRole("button").count()).toBe(webView ? 3 : 0);
  });
});

describe("inside the simulated web view", () => {
  const context = useDaemon(true);
  const open = async (answers?: Partial<ShellHostAnswers>) => {
    context.page = await openApp(site, { webView: true, daemonUrl: context.daemon.url, token: TOKEN, answers });
    return context.page;
  };
  const callsOf = async (page: Page, cmd: string) => (await shellCalls(page)).filter((c) => c.cmd === cmd);

  it("the unreachable screen's buttons repair, open the home folder and save a report without the token", async () => {
    takeDown(context.daemon);
    const page = await open({ ensure: false, savePath: "/home/e2e/report.json" });
    await page.getByTestId("unreachable-screen").waitFor();
    expect(await callsOf(page, "ensure_agent_running")).toHaveLength(1);

    await page.getByRole("button", { name: "Register or repair the service" }).click();
    await page.getByText("the daemon still does not answer").waitFor();
    expect(await callsOf(page, "ensure_agent_running")).toHaveLength(2);

    await page.getByRole("button", { name: "Open ~/.tesselyn" }).click();
    await expect.poll(async () => (await callsOf(page, "plugin:opener|open_path")).map((c) => c.args)).toEqual([
      { path: "/home/e2e/.tesselyn" },
    ]);

    await page.getByRole("button", { name: "Save problem report" }).click();
    await page.getByRole("status").filter({ hasText: "saved" }).waitFor();
    const [save] = await callsOf(page, "plugin:dialog|save");
    expect(save!.args).toMatchObject({ options: { defaultPath: "tesselyn-unreachable-report.json" } });
    const [written] = await callsOf(page, "plugin:fs|write_file");
    const text = (written!.args as { text: string }).text;
    expect(text).not.toContain(TOKEN);
    expect(JSON.parse(text)).toMatchObject({
      problem: "the Tesselyn daemon did not answer on loopback",
      appVersion: "9.9.9-e2e",
      daemonAddress: "http://127.0.0.1:36121",
      controlTokenFilePresent: true,
      lastRepairOutcome: "the daemon still does not answer",
    });
    expect(Object.keys(JSON.parse(text))).toEqual([
      "savedAt",
      "problem",
      "appVersion",
      "platform",
      "daemonAddress",
      "controlTokenFilePresent",
      "lastRepairOutcome",
    ]);

    context.daemon.clearScripts();
    context.daemon.state.status = enrolledStatus();
    await setAnswers(page, { ensure: true });
    await page.getByRole("button", { name: "Register or repair the service" }).click();
    await page.getByTestId("main-layout").waitFor();
  });

  it("pushes the tray once per change of its contents", async () => {
    const { daemon } = context;
    daemon.state.status = enrolledStatus("1.2.3");
    const page = await open();
    const pushed = async () => (await callsOf(page, "tray_update")).map((c) => (c.args as { state: TrayState }).state);
    const shows = (version: string): TrayState => ({ reachable: true, version, runners: [], sessions: ["This device is driving Codex in site"] });
    // Everything the page loads at start has reached the tray: the status and the running session.
    await expect.poll(async () => (await pushed()).at(-1), { timeout: 30_000 }).toEqual(shows("1.2.3"));
    const before = (await pushed()).length;

    daemon.state.status = enrolledStatus("1.3.0");
    daemon.events.publish("node", daemon.state.status);
    await expect.poll(async () => (await pushed()).length, { timeout: 30_000 }).toBe(before + 1);
    // The same contents again and a change the tray does not show send nothing; the events of one
    // stream arrive in order, so a later change of the version is the mark that they were taken.
    daemon.events.publish("node", daemon.state.status);
    daemon.events.publish("conversations", { conversations: [] });
    daemon.state.status = enrolledStatus("1.3.1");
    daemon.events.publish("node", daemon.state.status);
    await expect.poll(async () => (await pushed()).length, { timeout: 30_000 }).toBeGreaterThanOrEqual(before + 2);
    // Another screen sends nothing either; going there refreshes the status, which brings the
    // next version and so the next push.
    daemon.state.status = enrolledStatus("1.3.2");
    await page.getByTestId("sidebar").getByRole("button", { name: "Chat", exact: true }).click();
    await page.getByTestId("chat-screen").waitFor();
    await expect.poll(async () => (await pushed()).length, { timeout: 30_000 }).toBeGreaterThanOrEqual(before + 3);
    expect((await pushed()).slice(before)).toEqual([shows("1.3.0"), shows("1.3.1"), shows("1.3.2")]);
  });

  it("reports the native crash record once, at start", async () => {
    const { daemon } = context;
    daemon.state.status = enrolledStatus();
    const page = await open({ crash: "panicked at src/tray.rs: index out of bounds" });
    await page.getByTestId("main-layout").waitFor();
    const problems = () => daemon.state.fixtures.received.filter((r) => r.path === "/api/problems");
    await expect.poll(() => problems().length).toBe(1);
    expect(problems()[0]!.body).toMatchObject({
      text: "panicked at src/tray.rs: index out of bounds",
      location: "window: crash",
      appVersion: "9.9.9-e2e",
    });
    expect(await callsOf(page, "take_window_crash")).toHaveLength(1);
  });
});
