// A screen that throws, in a real browser: the boundary shows its notice instead, the failure
// travels through the page's outbox to the stand-in daemon, and "Try again" brings the screen back.
import type { Page, Route } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "shell-token";
let site: Site;

beforeAll(async () => {
  site = await openSite("test/e2e/shell-boundary");
});
afterAll(() => site?.close());

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page;
  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  it("catches the failing screen, reports it once through the outbox and recovers on request", async () => {
    page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await page.getByText("This screen stopped working").waitFor();
    expect(await page.getByText("conversations is not iterable").count()).toBe(1);
    const problems = () => daemon.state.fixtures.received.filter((r) => r.path === "/api/problems");
    await expect.poll(() => problems().length).toBe(1);
    expect(problems()[0]!.body).toMatchObject({
      kind: "screen",
      text: "TypeError: conversations is not iterable",
      location: expect.stringMatching(/^chat · \S+$/),
      appVersion: webView ? "9.9.9-e2e" : "dev",
      surface: "desktop",
    });
    // Delivered, so the stored queue is empty again.
    expect(await page.evaluate(() => localStorage.getItem("tesselyn.problemOutbox"))).toBe("[]");

    await page.evaluate(() => (window.screenFails = false));
    await page.getByRole("button", { name: "Try again" }).click();
    await page.getByText("conversations", { exact: true }).waitFor();
  });

  it("keeps a report that reached no daemon and sends it first, with the next one, once the daemon answers", async () => {
    daemon.state.fixtures.received.length = 0;
    const unreachable = (route: Route) => route.abort("connectionrefused");
    page = await openApp(site, {
      webView,
      daemonUrl: daemon.url,
      token: TOKEN,
      beforeLoad: async (fresh) => void (await fresh.route("**/api/problems", unreachable)),
    });
    await page.getByText("This screen stopped working").waitFor();
    const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem("tesselyn.problemOutbox") ?? "[]") as { location: string }[]);
    await expect.poll(async () => (await stored()).length).toBe(1);
    await page.unroute("**/api/problems", unreachable);
    // A failure on another screen is a new report; its flush delivers the waiting one first.
    await page.getByRole("button", { name: "switch screen" }).click();
    const locations = () => daemon.state.fixtures.received.filter((r) => r.path === "/api/problems").map((r) => String((r.body as { location: unknown }).location));
    await expect.poll(locations).toHaveLength(2);
    expect(locations()[0]).toMatch(/^chat/);
    expect(locations()[1]).toMatch(/^network/);
    expect(await stored()).toEqual([]);
  });
});
