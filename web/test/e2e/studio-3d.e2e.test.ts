// The 3D screen against the stand-in daemon, in a plain browser and in the simulated web view: a
// photo is lifted into a model that the viewer shows, and the viewer's drawing code with three.js
// is fetched only then; a photo that is no picture and a broken model give their texts. Software
// WebGL on a busy machine takes seconds to show its first frame: the tests wait long.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { GLB_FAILED_TEXT } from "@/studio/threeDimensional/GlbViewer";
import { liftingCapability } from "../daemon/routes/threeDimensional";
import { type Standin } from "../daemon/server";
import { pageModes, useModeDaemon } from "./modes";
import { openApp, openSite, setAnswers, type Site } from "./shell-harness";

const TOKEN = "studio-3d-token";
const HOST = "standin";
let site: Site;
let viewerChunk: string;

beforeAll(async () => {
  site = await openSite();
  const manifest = JSON.parse(readFileSync(join(site.folder, ".vite/manifest.json"), "utf8")) as Record<string, { file: string }>;
  viewerChunk = manifest["studio/threeDimensional/glbScene.ts"]!.file;
});
afterAll(() => site?.close());

/** A small PNG drawn in the page. */
const drawnPhoto = (p: Page) =>
  p.evaluate(async () => {
    const canvas = document.createElement("canvas");
    canvas.width = 64;
    canvas.height = 48;
    const context = canvas.getContext("2d")!;
    context.fillStyle = "#c84";
    context.fillRect(8, 8, 40, 30);
    const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), "image/png"));
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  });

describe.each(pageModes)("in a $name", ({ webView }) => {
  let daemon: Standin;

  useModeDaemon({ token: TOKEN, webView, browser: () => site.browser, started: (d) => (daemon = d) });

  async function openThreeDimensional(requests: string[]) {
    daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: HOST, accountName: "ada" });
    daemon.state.fixtures.capabilities.push(liftingCapability(HOST));
    const p = await openApp(site, { webView, daemonUrl: daemon.url, token: TOKEN, beforeLoad: async (q) => void q.on("request", (r) => requests.push(r.url())) });
    await p.getByTestId("sidebar").getByRole("button", { name: "Tesselyn media" }).click();
    await p.getByRole("tab", { name: "3D" }).click();
    await p.getByText("Lifting on hunyuan3d-2 · standin").waitFor();
    return p;
  }

  async function choosePhoto(p: Page, name: string, bytes: number[]) {
    const button = p.getByRole("button", { name: "Choose a photo…" });
    if (webView) {
      await setAnswers(p, { openPath: `/home/e2e/${name}`, openBytes: bytes });
      await button.click();
    } else {
      const chooser = p.waitForEvent("filechooser");
      await button.click();
      await (await chooser).setFiles({ name, mimeType: "application/octet-stream", buffer: Buffer.from(bytes) });
    }
  }

  const fetchedViewer = (requests: string[]) => requests.filter((url) => url.endsWith(viewerChunk)).length;

  it("lifts a chosen photo into a model that the viewer shows, fetching three.js only then", async () => {
    const requests: string[] = [];
    const p = await openThreeDimensional(requests);
    const photo = await drawnPhoto(p);
    await choosePhoto(p, "vase.png", photo);
    await p.getByTestId("chosen-photo").waitFor();
    expect(fetchedViewer(requests)).toBe(0);

    await p.getByRole("button", { name: "Lift to 3D" }).click();
    const viewer = p.getByTestId("glb-viewer");
    await viewer.and(p.locator('[data-state="ready"]')).waitFor({ timeout: 45_000 });
    await p.getByText("drag to turn · scroll to zoom").waitFor();
    expect(fetchedViewer(requests)).toBe(1);
    expect(await p.getByText(/^vase\.glb · [\d.]+ (B|KB) · textured GLB$/).count()).toBe(1);
    // The photo stays chosen, and the card shows it beside the model.
    await p.getByTestId("chosen-photo").waitFor();
    expect(await p.getByTestId("studio-results").locator("img").count()).toBe(1);

    const sent = daemon.log.filter((r) => r.method === "POST" && r.path === "/api/generate").map((r) => JSON.parse(r.body));
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({ node: HOST, capability: "hunyuan3d-2", prompt: "vase.png", inputImageMediaType: "image/png" });
    expect([...Buffer.from(sent[0].inputImageBase64, "base64")]).toEqual(photo);
  }, 120_000);

  it("sends a small file that is no picture, shows a broken model's text, and refuses a large file that is no picture", async () => {
    const p = await openThreeDimensional([]);
    await choosePhoto(p, "broken.png", [1, 2, 3, 4, 5, 6, 7, 8]);
    await p.getByTestId("chosen-photo-name").and(p.getByText("broken.png")).waitFor();
    expect(await p.getByTestId("chosen-photo").count()).toBe(0);
    await p.getByRole("button", { name: "Lift to 3D" }).click();
    await p.getByTestId("glb-viewer").and(p.locator('[data-state="failed"]')).waitFor({ timeout: 45_000 });
    await p.getByText(GLB_FAILED_TEXT).waitFor();
    // Without a preview the result has no input photo.
    expect(await p.getByTestId("studio-results").locator("img").count()).toBe(0);

    await choosePhoto(p, "huge.png", new Array(3 * 1024 * 1024 + 1).fill(0x41));
    await p.getByText("could not read huge.png as an image").waitFor();
    // The earlier photo stays chosen.
    expect(await p.getByTestId("chosen-photo-name").textContent()).toBe("broken.png");
  }, 120_000);
});
