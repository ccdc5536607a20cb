// Agent sessions from the sidebar, against the stand-in daemon, in a plain browser and in the
// simulated web view: a new agent session, grouping by project, clearing ended sessions with one
// device refusing, a port of another device through a tunnel, publishing to GitHub and a refused end.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodeSessionSummary } from "@/core/records/sessions";
import { decodeStatusAnswer } from "@/core/records/status";
import { REMOTE_DEVICE } from "../daemon/fixtures/devices";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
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

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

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
    // A row's menu opens at the first click on its "More" button.
    const ended = sidebar(p).getByRole("listitem").filter({ hasText: "ended" });
    await ended.hover();
    await ended.getByRole("button", { name: "More" }).click();
    await p.getByRole("menuitem", { name: "Delete from history" }).click();
    await p.getByRole("dialog").getByText("Terminal in code on standin — its transcript is removed from that device for good.").waitFor();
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

  it("draws a long list a screenful at a time, in place, and opens a session far down", async () => {
    const many = 300;
    // Ended sessions, newest last; every tenth a sub-agent of the one before it.
    for (let i = 0; i < many; i++) {
      daemon.state.fixtures.sessionDevices[0]!.sessions.push(
        decodeSessionSummary(
          {
            identifier: `s-many-${i}`,
            agent: "codex",
            workspace: "/home/ada/code/site",
            state: "killed",
            startedAt: new Date(Date.UTC(2025, 0, 1, 0, i)).toISOString(),
            ...(i % 10 === 9 ? { parentIdentifier: `s-many-${i - 1}`, label: `helper ${i}` } : { title: `Far task ${i}` }),
          },
          HOST,
        ),
      );
    }
    const items = many + 3 + 2; // the fixture's three sessions and two device headings
    const p = await open();
    const list = sidebar(p).getByRole("list", { name: "Sessions" });
    expect(await list.getByRole("listitem").first().getAttribute("aria-setsize")).toBe(String(items));
    expect(await list.getByRole("listitem").count()).toBeLessThan(60);

    // A focused row stays drawn, and focused, while the list scrolls far from it.
    const firstRow = list.getByRole("button", { name: /waiting for you/ });
    await firstRow.focus();
    const farRow = list.getByRole("button", { name: "Far task 0 · tesselyn-site" });
    // Drawn is not enough (the rows beyond the view are drawn too): the row must be inside its
    // scroller's view. A wheel turn scrolls after it returns, so each look comes after the last turn
    // landed or not; turns past the list's end do nothing.
    const inView = () =>
      farRow.evaluateAll((rows) =>
        rows.some((row) => {
          let scroller = row.parentElement!;
          while (getComputedStyle(scroller).overflowY !== "auto") scroller = scroller.parentElement!;
          const [inner, outer] = [row.getBoundingClientRect(), scroller.getBoundingClientRect()];
          return inner.top >= outer.top && inner.bottom <= outer.bottom;
        }),
      );
    const scrollToFarRow = async () => {
      await list.hover();
      await expect
        .poll(async () => (await inView()) || void (await p.mouse.wheel(0, 600)), { timeout: 30_000, interval: 50 })
        .toBe(true);
    };
    await scrollToFarRow();
    // Newest first, each sub-agent under its main session, the oldest last; the other device follows.
    const lastLabels = () =>
      list.getByRole("listitem").evaluateAll((nodes, from) =>
        nodes
          .filter((n) => Number(n.getAttribute("aria-posinset")) > from)
          .map((n) => n.querySelector("button")?.getAttribute("title") ?? n.textContent),
      items - 13);
    await expect.poll(lastLabels, { timeout: 30_000 }).toEqual([
      "Far task 10 · tesselyn-site",
      "Main · Far task 8 · tesselyn-site",
      "helper 9 · sub-agent",
      ...[7, 6, 5, 4, 3, 2, 1, 0].map((i) => `Far task ${i} · tesselyn-site`),
      REMOTE_DEVICE,
      "claude · render",
    ]);
    expect(await list.getByRole("listitem").count()).toBeLessThan(60);
    expect(await firstRow.evaluate((button) => button === document.activeElement)).toBe(true);
    // The keyboard goes on from the focused row, which comes back into view.
    await p.keyboard.press("Tab");
    expect(await p.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("More");
    await expect.poll(() => firstRow.isVisible(), { timeout: 30_000 }).toBe(true);

    await scrollToFarRow();
    await farRow.click();
    await p.getByTestId("session-screen").waitFor();
    expect(await p.getByTestId("session-title").textContent()).toContain("Far task 0");
    expect(await farRow.getAttribute("aria-current")).toBe("page");

    // The Sessions screen: drawn items sit one under the other, whatever their heights.
    await sidebar(p).getByRole("button", { name: "Agent sessions", exact: true }).click();
    const screenList = p.locator("main").getByRole("list", { name: "Sessions" });
    await screenList.waitFor();
    await screenList.evaluate((element) => {
      let scroller = element.parentElement!;
      while (getComputedStyle(scroller).overflowY !== "auto") scroller = scroller.parentElement!;
      scroller.scrollTop = scroller.scrollHeight;
    });
    const farScreenRow = p.locator('[data-testid=session-row][data-session="s-many-0"]');
    await farScreenRow.waitFor();
    const gaps = await screenList.getByRole("listitem").evaluateAll((nodes) =>
      nodes.slice(1).map((node, i) => node.getBoundingClientRect().top - nodes[i]!.getBoundingClientRect().bottom),
    );
    expect(gaps.length).toBeGreaterThan(3);
    expect(gaps.every((gap) => Math.abs(gap) < 1)).toBe(true);
    expect(await screenList.getByRole("listitem").count()).toBeLessThan(60);
    await farScreenRow.getByRole("button", { name: "Transcript" }).click();
    await p.getByTestId("session-screen").waitFor();
    expect(await p.getByTestId("session-title").textContent()).toContain("Far task 0");
  });

  it("shows why the daemon refused to end the session", async () => {
    daemon.script({ method: "DELETE", path: `/api/sessions/${HOST}/s-agent-1`, reply: { status: 409, body: JSON.stringify({ error: "the session is saving its work" }), contentType: "application/json" } });
    const p = await open();
    await sidebar(p).getByRole("button", { name: /waiting for you/ }).click();
    await p.getByRole("button", { name: "End session" }).click();
    expect(await p.getByTestId("session-failure").textContent()).toBe("the session is saving its work");
  });
});
