// Agent sessions from the sidebar, against the stand-in daemon, in a plain browser and in the
// simulated web view: a new agent session, grouping by project, clearing ended sessions with one
// device refusing, a port of another device through a tunnel, publishing to GitHub and a refused end.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { decodeSessionSummary } from "@/core/records/sessions";
import { decodeStatusAnswer } from "@/core/records/status";
import { REMOTE_DEVICE } from "../daemon/fixtures/devices";
import { initialFixtures } from "../daemon/fixtures/index";
import { type Standin } from "../daemon/server";
import { pageModes, startModeDaemon } from "./modes";
import { openApp, openSite, shellCalls, type Site } from "./shell-harness";

const TOKEN = "sessions-token";
const HOST = "standin";
let site: Site;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page | undefined;

  beforeAll(async () => {
    daemon = await startModeDaemon(TOKEN, webView);
  });
  afterAll(() => daemon.close());
  afterEach(async () => {
    daemon.clearScripts();
    daemon.log.length = 0;
    daemon.state.fixtures = initialFixtures(HOST);
    await page?.close();
  });

  async function open(): Promise<Page> {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
    page = await openApp(site, {
      webView,
      daemonUrl: daemon.url,
      token: TOKEN,
      // A plain browser opens addresses in a new window; the test keeps them instead.
      initScript: "window.__opened = []; window.open = (address) => { window.__opened.push(address); return null; };",
    });
    await page.getByTestId("session-list").waitFor();
    return page;
  }
  const sidebar = (p: Page) => p.getByTestId("sidebar");
  const bodies = (method: string, path: string) =>
    daemon.log.filter((r) => r.method === method && r.path === path).map((r) => JSON.parse(r.body || "{}") as unknown);
  const opened = async (p: Page) =>
    webView
      ? (await shellCalls(p)).filter((c) => c.cmd === "plugin:opener|open_url").map((c) => (c.args as { url: string }).url)
      : await p.evaluate(() => (window as unknown as { __opened: string[] }).__opened);

  it("starts an agent session with the exact body, sends the first message and opens it", async () => {
    const p = await open();
    await sidebar(p).getByRole("button", { name: "New session" }).click();
    await p.getByTestId("new-session").waitFor();
    await p.getByPlaceholder("Message Codex").fill("Tidy the footer");
    await p.getByRole("button", { name: "Send" }).click();
    await p.getByTestId("session-screen").waitFor();
    expect(bodies("POST", "/api/sessions")).toEqual([
      { node: "local", kind: "agent", agent: "codex", workspace: "/home/ada/code/site", columns: 120, rows: 36 },
    ]);
    const created = daemon.state.fixtures.sessionDevices[0]!.sessions.at(-1)!;
    expect(bodies("POST", `/api/sessions/${HOST}/${created.identifier}/prompt`)).toEqual([{ text: "Tidy the footer" }]);
    expect(await p.getByTestId("session-title").textContent()).toContain("Codex");
  });

  it("groups the sidebar by project, the session that needs you first", async () => {
    const p = await open();
    await sidebar(p).getByRole("button", { name: "Group and clear" }).click();
    await p.getByRole("menuitemradio", { name: "Project" }).click();
    const groups = () => sidebar(p).locator("[data-group]").evaluateAll((nodes) => nodes.map((n) => n.getAttribute("data-group")));
    await expect.poll(groups).toEqual(["tesselyn-site", "code", "render"]);
    expect(await sidebar(p).getByRole("button", { name: /waiting for you/ }).textContent()).toBe("Fix the footer · standinwaiting for you");
  });

  it("clears ended sessions, keeps the dialog open with the device that refused, and forgets the rest", async () => {
    daemon.state.fixtures.sessionDevices[1]!.sessions.push(decodeSessionSummary({ identifier: "s-old-9", agent: "claude", state: "killed" }, REMOTE_DEVICE));
    daemon.script({ method: "POST", path: `/api/sessions/${REMOTE_DEVICE}/s-old-9/forget`, reply: { status: 502, body: JSON.stringify({ error: "studio is asleep" }), contentType: "application/json" } });
    const p = await open();
    await sidebar(p).getByRole("button", { name: "Group and clear" }).click();
    await p.getByRole("menuitem", { name: "Clear ended sessions" }).click();
    const dialog = p.getByRole("dialog");
    await dialog.getByText("Clear 2 ended sessions?").waitFor();
    await dialog.getByRole("button", { name: "Clear" }).click();
    await dialog.getByText(`${REMOTE_DEVICE}: studio is asleep`).waitFor();
    expect(daemon.state.fixtures.sessionDevices[0]!.sessions.map((s) => s.identifier)).toEqual(["s-agent-1"]);
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await expect.poll(() => sidebar(p).getByRole("button", { name: /ended/ }).count()).toBe(1);
  });

  it("opens a port of a session on another device through a tunnel", async () => {
    const p = await open();
    await sidebar(p).getByRole("button", { name: "Agent sessions", exact: true }).click();
    const row = p.locator('[data-testid=session-row][data-session="s-remote-3"]');
    await row.getByRole("button", { name: ":8188" }).click();
    // This device's 8188 already forwards ComfyUI, so the daemon picks the next port.
    await expect.poll(() => opened(p)).toEqual(["http://127.0.0.1:8189"]);
    expect(bodies("POST", "/api/tunnels")).toEqual([{ node: REMOTE_DEVICE, forwardable: "session:s-remote-3:8188" }]);
  });

  it("publishes the session's branch to GitHub and then offers its pull request", async () => {
    const p = await open();
    await sidebar(p).getByRole("button", { name: /waiting for you/ }).click();
    const publish = p.getByRole("button", { name: "Push and open pull request" });
    expect(await publish.getAttribute("title")).toBe("2 commits and 1 uncommitted file on fix-footer, into main of ada/site");
    await publish.click();
    await p.getByRole("button", { name: "Pull request #12" }).waitFor();
    expect(bodies("POST", `/api/sessions/${HOST}/s-agent-1/github/publish`)).toEqual([{ title: "Fix the footer" }]);
    await expect.poll(() => opened(p)).toEqual(["https://github.example.test/ada/site/pull/12"]);
  });

  it("shows why the daemon refused to end the session", async () => {
    daemon.script({ method: "DELETE", path: `/api/sessions/${HOST}/s-agent-1`, reply: { status: 409, body: JSON.stringify({ error: "the session is saving its work" }), contentType: "application/json" } });
    const p = await open();
    await sidebar(p).getByRole("button", { name: /waiting for you/ }).click();
    await p.getByRole("button", { name: "End session" }).click();
    expect(await p.getByTestId("session-failure").textContent()).toBe("the session is saving its work");
  });
});
