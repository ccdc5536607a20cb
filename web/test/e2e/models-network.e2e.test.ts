// The network, device, runtimes and hardware pages against the stand-in daemon, in a plain
// browser and in the simulated web view: the map and the list, another device's update, a
// runtime installed through its plan, an endpoint added, a model pulled, loaded and deleted, and
// a graphics card excluded from serving.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { decodeProvider } from "@/core/records/runtimes";
import { decodeStatusAnswer } from "@/core/records/status";
import { decodeTelemetry } from "@/core/records/telemetry";
import { REMOTE_DEVICE } from "../daemon/fixtures/devices";
import { addDevices, publishFleet } from "../daemon/fleet";
import { advanceInstall, advanceNodeUpdate, advancePull } from "../daemon/progress";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "models-token";
let site: Site;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());

const lmStudio = () =>
  decodeProvider({
    name: "lmstudio",
    displayName: "LM Studio",
    installed: true,
    reachable: true,
    lifecycle: { canPull: true, canLoad: true, canUnload: true, canDelete: true, canCancelPulls: true },
    modelRows: [{ name: "gemma3:4b", state: "ready", sizeBytes: 3.3e9 }],
  });

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;
  let page: Page;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });
  beforeEach(() => {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.4.0", hostname: "standin", accountName: "ada" });
  });

  const here = () => daemon.state.status.hostname;
  const open = async () => {
    page = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN });
    await page.getByTestId("main-layout").waitFor();
  };
  const settingsPage = async (entry: string) => {
    await page.getByTestId("sidebar").getByRole("button", { name: /^Settings/ }).click();
    await page.getByRole("navigation", { name: "Settings" }).getByRole("button", { name: entry, exact: true }).click();
  };
  const requests = (method: string, path: string) => daemon.log.filter((r) => r.method === method && r.path === path);

  it("draws three devices, opens one with Enter, and keeps the list across a reload", async () => {
    await open();
    const map = page.getByRole("group", { name: "Your devices as a network" });
    await map.getByRole("button", { name: /^standin, online/ }).waitFor();
    await expect.poll(() => map.getByRole("button").count()).toBe(3);
    await page.getByText("2 of 3 devices online").waitFor();
    await map.getByRole("button", { name: /^studio, online/ }).focus();
    await page.keyboard.press("Enter");
    await page.getByRole("heading", { name: REMOTE_DEVICE }).waitFor();
    await page.getByRole("button", { name: "Network" }).first().click();

    await page.getByRole("button", { name: "List", exact: true }).click();
    await page.getByTestId("list-device").first().waitFor();
    await page.reload();
    await page.getByTestId("list-device").first().waitFor();
    expect(await page.getByRole("button", { name: "List", exact: true }).getAttribute("aria-pressed")).toBe("true");
    expect(await page.getByTestId("list-device").allInnerTexts()).toHaveLength(3);
    await page.getByTestId("list-device").filter({ hasText: "laptop" }).click();
    await page.getByText("offline since yesterday").waitFor();
  });

  it("follows a large fleet pushed on the fleet channel, with each device's card from its profile", async () => {
    await open();
    const map = page.getByRole("group", { name: "Your devices as a network" });
    await expect.poll(() => map.getByRole("button").count()).toBe(3);
    addDevices(daemon.state, 30);
    publishFleet(daemon);
    await expect.poll(() => map.getByRole("button").count()).toBe(33);
    await expect.poll(async () => (await map.getByTestId("map-group-label").allTextContents()).sort()).toEqual(["Family", "Mine", "Shared"]);
    await page.getByRole("button", { name: "List", exact: true }).click();
    await expect.poll(() => page.getByTestId("list-device").count()).toBe(33);
    await page.getByTestId("list-device").filter({ hasText: REMOTE_DEVICE }).getByText("RTX 4090").waitFor();
  });

  it("asks another device to update and follows its app through the phases", async () => {
    daemon.state.fixtures.devices.get(REMOTE_DEVICE)!.update.managedBy = "app";
    await open();
    await page.getByRole("group", { name: "Your devices as a network" }).getByRole("button", { name: /^studio/ }).click();
    const row = page.getByTestId("update-row");
    await row.getByText("A newer release is published").waitFor();
    await row.getByRole("button", { name: "Update and restart" }).click();
    await row.getByText("Asked — Tesselyn on studio updates when its app is open").waitFor();
    advanceNodeUpdate(daemon.state, REMOTE_DEVICE);
    await row.getByText("Tesselyn on studio is checking for the update").waitFor({ timeout: 10_000 });
    advanceNodeUpdate(daemon.state, REMOTE_DEVICE, "failed");
    await row.getByRole("button", { name: "Try again" }).waitFor({ timeout: 10_000 });
    expect(requests("POST", `/api/nodes/${REMOTE_DEVICE}/update/apply`)).toHaveLength(1);

    await page.getByRole("button", { name: /^Models and serving/ }).click();
    await page.getByTestId("node-management").waitFor();
    await expect.poll(() => requests("GET", `/api/nodes/${REMOTE_DEVICE}/setup`).length).toBeGreaterThan(0);
    await page.getByRole("button", { name: /^Models and serving/ }).click();
    await expect.poll(() => page.getByTestId("node-management").count()).toBe(0);
  });

  it("shows this device's runtime models and the cloud vendors on the models screen", async () => {
    daemon.state.fixtures.providers.get(here())!.push(lmStudio());
    await open();
    await settingsPage("Models");
    await page.getByRole("tab", { name: "This device" }).click();
    await page.getByText("In LM Studio").waitFor();
    await page.getByTestId("runtime-model-list").getByText("gemma3:4b").waitFor();
    await page.getByRole("tab", { name: "Cloud" }).click();
    await page.getByTestId("cloud-openrouter").getByText("Used on this device only: cloud keys stay on this device.").waitFor();
  });

  it("installs a runtime through its plan until it runs, and adds an endpoint", async () => {
    await open();
    await settingsPage("Runtimes");
    await page.getByRole("button", { name: "Show 1 more runtimes" }).click();
    await page.getByTestId("runtime-comfyui").getByRole("button", { name: "Install" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("button", { name: "Run install" }).click();
    await dialog.getByText("Installing — step 1 of 2…").waitFor();
    advanceInstall(daemon.state, "comfyui");
    await dialog.getByText("Installing — step 2 of 2…").waitFor();
    advanceInstall(daemon.state, "comfyui");
    await dialog.getByText("Installed.").waitFor();
    await dialog.getByRole("button", { name: "Done" }).click();
    await page.getByRole("region", { name: "On this device" }).getByTestId("runtime-comfyui").getByText(/^Running/).waitFor();

    await page.getByRole("button", { name: "Add endpoint" }).click();
    await page.getByLabel("Name").fill("Studio vLLM");
    await page.getByLabel("Address").fill("http://10.0.0.9:8000");
    await page.getByRole("checkbox", { name: "Embeddings" }).click();
    await page.getByRole("button", { name: "Add", exact: true }).click();
    await page.getByText("Studio vLLM").waitFor();
    expect(JSON.parse(requests("POST", "/api/providers/custom")[0]!.body)).toEqual({
      displayName: "Studio vLLM",
      baseUrl: "http://10.0.0.9:8000",
      dialects: ["openai-chat", "openai-embeddings"],
    });
  });

  it("pulls, loads and deletes a model; a refused delete keeps its dialog", async () => {
    daemon.state.fixtures.providers.get(here())!.push(lmStudio());
    await open();
    await settingsPage("Runtimes");
    const card = page.getByTestId("runtime-lmstudio").locator("..");
    await card.getByRole("button", { name: "Models" }).click();
    await card.getByRole("button", { name: "Get a model" }).click();
    await page.getByLabel("Model name").fill("phi4:14b");
    await page.getByLabel("Model name").press("Enter");
    await expect.poll(() => requests("POST", "/api/providers/lmstudio/models/pull").length).toBe(1);
    const pull = card.getByTestId("runtime-pull");
    await pull.getByText("0% · 0 B of 4.0 GB").waitFor();
    advancePull(daemon.state, "lmstudio", "phi4:14b");
    advancePull(daemon.state, "lmstudio", "phi4:14b");
    // Nothing is pushed on the providers channel here: loading another model reads them again.
    const gemma = card.getByTestId("runtime-model").filter({ hasText: "gemma3:4b" });
    await gemma.getByRole("button", { name: "Load" }).click();
    await gemma.getByRole("button", { name: "Unload" }).waitFor();
    const phi = card.getByTestId("runtime-model").filter({ hasText: "phi4:14b" });
    await phi.waitFor();
    expect(await pull.count()).toBe(0);

    daemon.script({ method: "DELETE", path: "/api/providers/lmstudio/models/phi4%3A14b", times: 1, reply: { status: 500, body: "the model is loading" } });
    await phi.getByRole("button", { name: "Delete its files" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByText("Delete phi4:14b?").waitFor();
    await dialog.getByRole("button", { name: "Delete" }).click();
    await dialog.getByText("the model is loading").waitFor();
    await dialog.getByRole("button", { name: "Delete" }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => phi.count()).toBe(0);
  });

  it("excludes a graphics card from serving", async () => {
    const device = daemon.state.fixtures.devices.get(here())!;
    const card = (index: number, name: string) => ({ index, name, utilizationPercent: 20, memoryUsedGigabytes: 4, memoryTotalGigabytes: 24, selected: true });
    device.telemetry = decodeTelemetry({ gpus: [card(0, "NVIDIA GeForce RTX 4090"), card(1, "NVIDIA RTX A4000")] });
    await open();
    await settingsPage("Hardware");
    const cards = page.getByTestId("gpu-card");
    await expect.poll(() => cards.count()).toBe(2);
    await cards.nth(1).getByRole("button", { name: "Exclude from serving" }).click();
    await cards.nth(1).getByText("not serving").waitFor();
    expect(JSON.parse(requests("POST", "/api/gpus/selection")[0]!.body)).toEqual({ selectedGpuIndices: [0] });
    await cards.nth(0).getByRole("button", { name: "Exclude from serving" }).click();
    await page.getByText("at least one GPU must stay included").waitFor();
  });
});
