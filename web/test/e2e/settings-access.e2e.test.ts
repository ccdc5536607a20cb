// Settings › Access & sharing and Settings › Feedback against the stand-in daemon, in a plain
// browser and in the simulated web view: the user page, a folder grant given and removed, sessions allowed with
// a folder, a port published, a tunnel closed, and feedback to a daemon without its endpoint.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { REMOTE_DEVICE } from "../daemon/fixtures/devices";
import { accessFixtures } from "../daemon/routes/access";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "settings-token";
let site: Site;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });
  beforeEach(() => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: "standin", accountName: "ada" });
  });

  const settingsPage = async (entry: string) => {
    page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await page.getByTestId("sidebar").getByRole("button", { name: /^Settings/ }).click();
    await page.getByRole("navigation", { name: "Settings" }).getByRole("button", { name: entry, exact: true }).click();
  };
  const posted = (path: string) => daemon.log.filter((r) => r.method === "POST" && r.path === path).map((r) => JSON.parse(r.body) as unknown);

  it("the user page shows the account and version, hides start at login and the menu entry outside the window, and disconnecting reaches sign-in", async () => {
    await settingsPage("User");
    await page.getByText("What this computer shares").waitFor();
    await page.locator("main").getByText("ada", { exact: true }).waitFor();
    await page.getByText(webView ? "9.9.9-e2e" : "dev", { exact: true }).waitFor();
    expect(await page.getByText("Show in the applications menu").count()).toBe(0);
    if (!webView) expect(await page.getByText("Open Tesselyn when you log in").count()).toBe(0);
    await page.getByRole("button", { name: "Disconnect this device" }).click();
    await page.getByRole("button", { name: "Yes, disconnect" }).click();
    await page.locator("[data-gate=signIn]").waitFor();
    expect(posted("/api/reset")).toEqual([{ scope: "disconnect" }]);
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: "standin", accountName: "ada" });
  });

  it("gives a folder grant on this device and removes it", async () => {
    await settingsPage("Access & sharing");
    const card = page.locator("[data-slot=card]").filter({ has: page.getByText("laptop", { exact: true }) });
    await card.getByLabel("Share with").selectOption("person:u-bo");
    await card.getByPlaceholder("Only this folder (optional)").fill("~/shared");
    await card.getByRole("button", { name: "Share" }).click();
    await card.getByText("Bo · folder ~/shared").waitFor();
    expect(posted("/api/access").at(-1)).toMatchObject({ action: "grant", resource: { kind: "folder", name: "~/shared" } });
    await card.getByRole("button", { name: "Remove" }).click();
    await expect.poll(() => card.getByText("Bo · folder ~/shared").count()).toBe(0);
    expect(accessFixtures(daemon).devices[0]!.grants).toEqual([]);
  });

  it("allows sessions with a folder, publishes a port and closes a tunnel", async () => {
    daemon.state.fixtures.policy = { ...daemon.state.fixtures.policy, enabled: false };
    await settingsPage("Access & sharing");
    const allow = page.getByRole("switch", { name: "Allow sessions from my other devices" });
    await allow.click();
    await expect.poll(() => allow.getAttribute("aria-checked")).toBe("true");
    await page.getByPlaceholder("~/code").fill("~/work");
    await page.getByRole("button", { name: "Add", exact: true }).click();
    await page.getByText("~/work", { exact: true }).waitFor();
    expect(daemon.state.fixtures.policy).toMatchObject({ enabled: true, workspaceRoots: ["/home/ada/code", "~/work"] });

    await page.getByLabel("Port").fill("4173");
    await page.getByLabel("What it is").fill("preview");
    await page.getByRole("button", { name: "Publish" }).click();
    await page.getByRole("cell", { name: "preview", exact: true }).waitFor();
    expect(posted("/api/ports").at(-1)).toEqual({ port: 4173, label: "preview" });

    const tunnels = page.locator("[data-slot=card]").filter({ hasText: "Open here from other devices" });
    await tunnels.getByText(`on ${REMOTE_DEVICE}`).waitFor();
    await tunnels.getByRole("button", { name: "Close" }).click();
    await expect.poll(() => tunnels.count()).toBe(0);
    expect(posted("/api/tunnels/close").at(-1)).toEqual({ key: `${REMOTE_DEVICE}/runtime:comfyui` });
  });

  it("sends a report, then a feature request to a daemon without the feedback endpoint", async () => {
    // The simulated web view's shell reports its own version; a plain browser has none.
    const version = webView ? "9.9.9-e2e" : "dev";
    daemon.script({ method: "POST", path: "/api/feedback", reply: { status: 404, body: "404 page not found" } });
    await settingsPage("Feedback");
    await page.getByLabel("What went wrong").fill("The window went blank after sleep");
    await page.getByRole("button", { name: "Send" }).click();
    await page.getByText("Sent — thank you.").waitFor();
    await page.getByRole("tab", { name: "Something is missing" }).click();
    await page.getByLabel("What you would like").fill("Export a chat");
    await page.getByLabel("More about it").fill("as markdown");
    await page.getByRole("button", { name: "Send" }).click();
    await expect.poll(() => posted("/api/problems").length).toBe(2);
    expect(posted("/api/problems")).toEqual([
      { kind: "report", text: "The window went blank after sleep", appVersion: version, surface: "desktop" },
      { kind: "feature", text: "Export a chat\n\nas markdown", appVersion: version, surface: "desktop" },
    ]);
    await expect.poll(() => page.getByLabel("What you would like").inputValue()).toBe("");
  });
});
