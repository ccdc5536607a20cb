// The real page against the stand-in daemon, in a plain browser and in the simulated web view:
// the gate reaches the main layout for an enrolled device, every sidebar entry navigates, and
// the sidebar remembers its width and folded sections.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "shell-token";
let site: Site;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());


describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  const enrolled = () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: "desk", accountName: "ada" });
  };
  const open = async (storage?: Record<string, string>) => {
    page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN, storage });
    return page;
  };
  const shownScreen = () => page.locator("main[data-screen]").getAttribute("data-screen");

  it("an enrolled device with an account reaches the main layout on the network screen", async () => {
    enrolled();
    await open();
    await page.getByTestId("main-layout").waitFor();
    expect(await shownScreen()).toBe("network");
    await expect.poll(() => page.getByTestId("connecting-veil").count()).toBe(0);
    const settings = page.getByRole("button", { name: /Settings/ }).last();
    expect(await settings.textContent()).toContain("ada");
  });

  it("a device that is not enrolled and not signed in gets the sign-in step, not the main layout", async () => {
    daemon.state.status = decodeStatusAnswer({ enrolled: false, hostname: "desk" });
    await open();
    await page.locator("[data-gate=signIn]").waitFor();
    expect(await page.getByTestId("main-layout").count()).toBe(0);
  });

  it("every sidebar entry and every settings entry leads to its screen", async () => {
    enrolled();
    await open();
    const sidebar = page.getByTestId("sidebar");
    const cases: [string, string][] = [
      ["Agent sessions", "sessions"],
      ["Chat", "chat"],
      ["Network", "network"],
      ["Gallery", "gallery"],
      ["Media", "gallery"],
      ["Tesselyn media", "image"],
      ["ComfyUI", "templates"],
    ];
    for (const [label, screen] of cases) {
      await sidebar.getByRole("button", { name: label, exact: true }).click();
      await page.locator(`main[data-screen="${screen}"]`).waitFor({ timeout: 5_000 });
    }
    await sidebar.getByRole("button", { name: /^Settings/ }).click();
    await expect.poll(shownScreen).toBe("settings");
    const column = page.getByRole("navigation", { name: "Settings" });
    const entries: [string, string][] = [
      ["API keys", "apiKeys"],
      ["Devices", "devices"],
      ["Access & sharing", "access"],
      ["Hardware", "hardware"],
      ["Agents", "agents"],
      ["Tools", "tools"],
      ["Runtimes", "runners"],
      ["Models", "models"],
      ["Playground", "playground"],
      ["Appearance", "appearance"],
      ["Feedback", "feedback"],
      ["User", "settings"],
    ];
    for (const [label, screen] of entries) {
      await column.getByRole("button", { name: label, exact: true }).click();
      await page.locator(`main[data-screen="${screen}"]`).waitFor({ timeout: 5_000 });
      expect(await column.getByRole("button", { name: label, exact: true }).getAttribute("aria-current")).toBe("page");
    }
  });

  it("without the daemon's integrations list the settings column has no agents entry", async () => {
    enrolled();
    daemon.script({ path: "/api/integrations", reply: { status: 404, body: "404 page not found" } });
    await open();
    await page.getByTestId("sidebar").getByRole("button", { name: /^Settings/ }).click();
    const column = page.getByRole("navigation", { name: "Settings" });
    await column.getByRole("button", { name: "Tools", exact: true }).waitFor();
    await expect.poll(() => daemon.log.some((r) => r.path === "/api/integrations")).toBe(true);
    expect(await column.getByRole("button", { name: "Agents", exact: true }).count()).toBe(0);
  });

  it("the sidebar keeps a dragged width and a folded section across a reload", async () => {
    enrolled();
    await open({ "tesselyn.sidebar.width": "1000" });
    const sidebar = page.getByTestId("sidebar");
    await sidebar.waitFor();
    expect((await sidebar.boundingBox())!.width).toBe(256);
    const handle = page.getByRole("separator", { name: "Resize the sidebar" });
    const box = (await handle.boundingBox())!;
    await page.mouse.move(box.x + 3, box.y + 100);
    await page.mouse.down();
    await page.mouse.move(box.x + 3 + 60, box.y + 100);
    await page.mouse.move(box.x + 3 + 2000, box.y + 100);
    await page.mouse.up();
    expect(await page.evaluate(() => localStorage.getItem("tesselyn.sidebar.width"))).toBe("440");
    await page.getByRole("button", { name: "Collapse Media" }).click();
    expect(await page.getByRole("button", { name: "Gallery", exact: true }).count()).toBe(0);
    await page.reload();
    await sidebar.waitFor();
    expect((await sidebar.boundingBox())!.width).toBe(440);
    expect(await page.getByRole("button", { name: "Expand Media" }).getAttribute("aria-expanded")).toBe("false");
  });
});
