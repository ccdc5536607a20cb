// The agents, API keys, playground and tool-server screens in Chromium against the stand-in
// daemon, in a plain browser and in the simulated web view.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { type Standin } from "../daemon/server";
import { toolServerState } from "../daemon/toolServers";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "agents-token";
let site: Site;

beforeAll(async () => {
  site = await openSite();
  await site.browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: site.url });
});
afterAll(() => site?.close());

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  /** The page on one settings entry, under an enrolled device. */
  async function openEntry(label: string, screen: string) {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: "desk", accountName: "ada" });
    page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await page.getByTestId("sidebar").getByRole("button", { name: /^Settings/ }).click();
    const entry = page.getByRole("navigation", { name: "Settings" }).getByRole("button", { name: label, exact: true });
    await entry.click();
    await page.locator(`main[data-screen="${screen}"]`).waitFor();
    return page;
  }
  const sent = (method: string, path: string) => daemon.log.filter((r) => r.method === method && r.path === path);

  it("installs an agent, then gets the commands that use it with a model", async () => {
    await openEntry("Agents", "agents");
    const claude = page.getByTestId("agent-claude");
    await claude.getByRole("button", { name: "Install" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("button", { name: "Run install" }).click();
    await dialog.getByText("Installed.").waitFor();
    await dialog.getByRole("button", { name: "Done" }).click();
    await claude.getByText("Installed", { exact: true }).waitFor();

    await claude.getByRole("button", { name: "Use with a model…" }).click();
    await dialog.getByRole("combobox", { name: "Model" }).selectOption("studio/gemma3:27b");
    await dialog.getByRole("button", { name: "Get the commands" }).click();
    await dialog.getByText("Paste these into a terminal. The first line is the key — shown this once.").waitFor();
    await dialog.getByText("tesselyn launch claude -model studio/gemma3:27b").waitFor();
    expect(JSON.parse(sent("POST", "/api/integrations/claude/launch-plan")[0]!.body)).toEqual({ model: "studio/gemma3:27b" });
    for (const request of daemon.log) expect(request.headers.authorization ?? `Bearer ${TOKEN}`).toBe(`Bearer ${TOKEN}`);
  });

  it("creates a key, shows its secret once, and revokes it after asking", async () => {
    await openEntry("API keys", "apiKeys");
    await page.getByRole("button", { name: "New key" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("Name").fill("Editor");
    await dialog.getByRole("button", { name: "Create key" }).click();
    const secret = await dialog.locator("code").textContent();
    expect(secret).toMatch(/^tsk-/);
    await dialog.getByRole("button", { name: "Done" }).click();
    const row = page.getByRole("row", { name: /Editor/ });
    await row.waitFor();
    expect(await page.content()).not.toContain(secret!);
    await row.getByRole("button", { name: "Revoke" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "Revoke" }).click();
    await row.waitFor({ state: "detached" });
    expect(sent("DELETE", "/api/gateway/keys/key-101")).toHaveLength(1);
  });

  it("streams a playground answer, stops a long one, and copies the request as curl", async () => {
    await openEntry("Playground", "playground");
    await page.getByRole("button", { name: "Send" }).click();
    await page.getByTestId("answer-view").getByText("Hello! Bonjour! Hola!").waitFor();
    await page.getByTestId("thinking").waitFor();

    daemon.script({ path: "/v1/chat/completions", reply: { stream: ['data: {"choices":[{"delta":{"content":"still going"}}]}\n\n'], finish: "hang" } });
    await page.getByRole("button", { name: "Send" }).click();
    await page.getByTestId("answer-view").getByText("still going").waitFor();
    await page.getByRole("button", { name: "Stop" }).click();
    await page.getByText(/ · stopped$/).waitFor();

    await page.getByRole("button", { name: "Copy as curl (bash, zsh)" }).click();
    await page.getByRole("button", { name: "Copied" }).waitFor();
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(copied).toMatch(/^curl -N http:\/\/127\.0\.0\.1:36121\/v1\/chat\/completions \\\n  -H "Authorization: Bearer \$TESSELYN_KEY"/);
    expect(copied).not.toContain(TOKEN);
    if (webView) expect(daemon.log.find((r) => r.path === "/v1/chat/completions")!.headers.authorization).toBe(`Bearer ${TOKEN}`);
  });

  it("adds tool servers from the registry, by import and by hand, then shares and removes one", async () => {
    await openEntry("Tools", "tools");
    await page.getByTestId("tool-server-filesystem").waitFor();
    await page.getByRole("button", { name: "Add tool server" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("Search").fill("weather");
    await dialog.getByRole("button", { name: "Search" }).click();
    const weather = dialog.getByTestId("registry-io.acme/weather");
    await weather.getByRole("button", { name: "Add" }).click();
    await weather.getByLabel(/X-Api-Key/).fill("wx-secret");
    await weather.getByRole("button", { name: "Add to this device" }).click();
    await weather.getByText("Added").waitFor();

    await dialog.getByRole("tab", { name: "Import" }).click();
    await dialog.getByRole("button", { name: "Scan this device" }).click();
    await dialog.getByRole("checkbox", { name: "everything" }).click();
    await dialog.getByRole("button", { name: "Import 1 selected" }).click();
    await dialog.getByTestId("candidate-claude-desktop/everything").getByText("Already added").waitFor();

    await dialog.getByRole("tab", { name: "Custom" }).click();
    await dialog.getByLabel("Name", { exact: true }).fill("Notes search");
    await dialog.getByLabel("Command", { exact: true }).fill("/usr/local/bin/notes-mcp");
    await dialog.getByRole("button", { name: "Add", exact: true }).click();
    await dialog.waitFor({ state: "detached" });

    for (const id of ["io-acme-weather", "everything", "notes-search"]) await page.getByTestId(`tool-server-${id}`).waitFor();
    expect(await page.content()).not.toContain("wx-secret");
    expect(toolServerState(daemon.state.fixtures).secrets.get("io-acme-weather")!.headers).toEqual({ "X-Api-Key": "wx-secret" });

    const custom = page.getByTestId("tool-server-notes-search");
    await custom.getByRole("switch", { name: "Share with this space" }).click();
    await custom.getByText(/^Shared\./).waitFor();
    await custom.getByRole("button", { name: "Remove" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "Remove" }).click();
    await custom.waitFor({ state: "detached" });
  });

  it("says each list's daemon is too old when its endpoint is missing", async () => {
    const missing = { status: 404, body: "404 page not found" };
    daemon.script({ path: "/api/gateway/keys", reply: missing });
    daemon.script({ path: "/api/tool-servers", reply: missing });
    await openEntry("API keys", "apiKeys");
    await page.getByText("This device’s Tesselyn is older than API keys — update it.").waitFor();
    const column = page.getByRole("navigation", { name: "Settings" });
    await column.getByRole("button", { name: "Tools", exact: true }).click();
    await page.getByText("This device’s Tesselyn is older than tool servers — update it to add and share them here.").waitFor();
    daemon.script({ path: "/api/integrations", reply: missing });
    await column.getByRole("button", { name: "Agents", exact: true }).click();
    await page.getByText("This device’s Tesselyn is older than agent launch — update it.").waitFor();
  });
});
