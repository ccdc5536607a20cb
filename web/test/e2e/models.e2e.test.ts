// The Models screen in Chromium against the stand-in daemon, in a plain browser and in the
// simulated web view: the fleet's directory and its filters, an older daemon without one, and on
// "This device" a download cancelled and resumed, and a model folder removed as one.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { type Standin } from "../daemon/server";
import { advanceDownload } from "../daemon/setupProgress";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "models-token";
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
    daemon.state.status = { ...daemon.state.status, enrolled: true, accountName: "ada" };
  });

  const here = () => daemon.state.fixtures.devices.get(daemon.state.status.hostname)!;
  const rows = () => page.getByTestId("directory-row");
  const rowNames = async () => (await rows().locator("td:first-child").allTextContents()).sort();

  async function openModels() {
    page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await page.getByTestId("main-layout").waitFor();
    await page.getByTestId("sidebar").getByRole("button", { name: /^Settings/ }).click();
    await page.getByRole("navigation", { name: "Settings" }).getByRole("button", { name: "Models", exact: true }).click();
    await page.getByRole("heading", { name: "Models" }).waitFor();
  }

  async function choose(filter: string, option: string) {
    await page.getByRole("combobox", { name: filter }).click();
    await page.getByRole("option", { name: option, exact: true }).click();
  }

  it("lists the fleet's models and narrows them by scope, device, agent and name", async () => {
    const directory = daemon.state.fixtures.directory;
    directory.models.push({ ...directory.models[1]!, name: "studio/flux", state: "available", worksWith: ["pi"] });
    await openModels();
    await expect.poll(rowNames).toEqual(["openrouter/claude-sonnet", "qwen3:8b", "studio/gemma3:27b"]);
    await page.getByText("Anthropic base URL").waitFor();

    await choose("Scope", "Including downloadable");
    await expect.poll(rowNames).toContain("studio/flux");
    await choose("Device", "Studio");
    await expect.poll(rowNames).toEqual(["studio/flux", "studio/gemma3:27b"]);
    await choose("Agent", "Works with Pi");
    await expect.poll(rowNames).toEqual(["studio/flux"]);
    await choose("Agent", "Works with anything");
    await page.getByPlaceholder("Search models").fill("GEMMA");
    await expect.poll(rowNames).toEqual(["studio/gemma3:27b"]);
    await page.getByPlaceholder("Search models").fill("nothing like it");
    await page.getByText("No model matches.").waitFor();
  });

  it("draws the rows of a long directory that arrives after the table, down to the last", async () => {
    const directory = daemon.state.fixtures.directory;
    const template = directory.models[1]!;
    for (let i = 0; i < 300; i += 1) {
      directory.models.push({ ...template, name: `bulk/model-${String(i).padStart(3, "0")}`, state: "installed", online: true });
    }
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    daemon.script({ path: "/api/gateway/models", times: 1, reply: { until: held } });
    await openModels();
    await page.getByText("Reading your fleet…").waitFor();
    release();
    await rows().first().waitFor();
    const last = rows().filter({ hasText: "bulk/model-299" });
    await page.getByRole("table").hover();
    const viewport = page.viewportSize()!;
    const lastInView = async () => {
      const box = (await last.count()) === 1 ? await last.boundingBox() : null;
      return box !== null && box.y >= 0 && box.y + box.height <= viewport.height;
    };
    // The wheel scrolls the screen's own box, as the user's would, until its last row shows.
    await expect
      .poll(async () => {
        await page.mouse.wheel(0, 4_000);
        return lastInView();
      }, { timeout: 30_000 })
      .toBe(true);
  });

  it("tells the user that an older daemon has no directory", async () => {
    daemon.script({ path: "/api/gateway/models", reply: { status: 404, body: "404 page not found" } });
    await openModels();
    await page.getByText("This device’s Tesselyn is older than the model directory — update it to see your fleet’s models by name.").waitFor();
    expect(await page.getByRole("table").count()).toBe(0);
  });

  it("downloads a model on this device, cancels it, and resumes it where it stopped", async () => {
    await openModels();
    await page.getByRole("tab", { name: "This device" }).click();
    await page.getByRole("tab", { name: "Video", exact: true }).click();
    await page.getByText("Video on this machine").waitFor();
    await page.getByRole("button", { name: "Download Wan 2.2 5B (10.0 GB)" }).click();
    await page.getByText("downloading Wan 2.2 5B — engine — 0%").waitFor();
    advanceDownload(here(), "video", "wan-5b");
    await page.getByText("downloading Wan 2.2 5B — waiting for a download slot").waitFor({ timeout: 10_000 });
    advanceDownload(here(), "video", "wan-5b");
    advanceDownload(here(), "video", "wan-5b");
    await page.getByText("downloading Wan 2.2 5B — 5.0 GB of 10.0 GB").waitFor({ timeout: 10_000 });

    await page.getByRole("button", { name: "Cancel" }).click();
    await page.getByText("Wan 2.2 5B — canceled (resumes if downloaded again)").waitFor();
    await page.getByRole("tab", { name: "Downloaded" }).click();
    const job = page.getByTestId("download-job").filter({ hasText: "Wan 2.2 5B" });
    await job.getByRole("button", { name: "Resume" }).click();
    await job.getByText("waiting").waitFor();
    advanceDownload(here(), "video", "wan-5b");
    advanceDownload(here(), "video", "wan-5b");
    await job.getByText("downloaded").waitFor({ timeout: 10_000 });
    await page.getByTestId("loose-file").filter({ hasText: "wan-5b.safetensors" }).waitFor({ timeout: 10_000 });
    const bodies = daemon.log.filter((r) => r.path === "/api/models/download").map((r) => JSON.parse(r.body) as unknown);
    expect(bodies).toEqual([{ modality: "video", model: "wan-5b" }, { modality: "video", model: "wan-5b" }]);
  });

  it("removes a model folder as one: every file inside it goes", async () => {
    const files = ["llava/model.gguf", "llava/mmproj.gguf"];
    for (const fileName of files) {
      here().models.models.push({ modality: "chat", fileName, sizeBytes: 2e9 });
      here().models.ungrouped.push({ modality: "chat", fileName, sizeBytes: 2e9, servable: false });
    }
    await openModels();
    await page.getByRole("tab", { name: "This device" }).click();
    const folderRows = page.getByTestId("loose-file").filter({ hasText: "llava/" });
    await expect.poll(() => folderRows.count()).toBe(2);
    await folderRows.first().getByRole("button", { name: "Remove" }).click();
    await expect.poll(() => folderRows.count()).toBe(0);
    expect(daemon.log.filter((r) => r.method === "DELETE").map((r) => r.path)).toEqual(["/api/models/chat/llava"]);
    expect(await page.getByTestId("loose-file").filter({ hasText: "qwen3-8b-q4_k_m.gguf" }).count()).toBe(1);
  });
});
