// The photo preparation, the texture rewrite and the viewer's drawing in Chromium, with its own
// canvas and software WebGL, on pictures and models made in the page.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openSite, type Site } from "./shell-harness";

const MiB = 1024 * 1024;
let site: Site;
let page: Page;

type Harness = Record<string, (...args: never[]) => Promise<unknown>>;
const call = <T>(name: string, ...args: unknown[]) =>
  page.evaluate(([n, a]) => (window as unknown as { harness: Harness })["harness"][n as string]!(...(a as never[])), [name, args] as const) as Promise<T>;

beforeAll(async () => {
  site = await openSite("test/e2e/model-viewer");
  page = await site.browser.context.newPage();
  await page.goto(site.url + "/index.html");
  await page.waitForFunction(() => "harness" in window);
}, 120_000);
afterAll(() => site?.close());

interface Prepared {
  name: string;
  mediaType: string;
  unchanged: boolean;
  length: number;
  size: { width: number; height: number };
  previewLength: number | null;
}

describe("preparing a photo in the browser", () => {
  it.each([
    ["a 4,000 by 3,000 photo", "big.png", 4000, 3000, "image/png", 0, { width: 1536, height: 1152 }, false, "image/jpeg"],
    ["a 2 MiB photo of 1,200 by 900", "mid.jpg", 1200, 900, "image/jpeg", 2 * MiB, { width: 1200, height: 900 }, true, "image/jpeg"],
    ["a 4 MiB photo of 1,200 by 900", "mid.webp", 1200, 900, "image/webp", 4 * MiB, { width: 1200, height: 900 }, false, "image/jpeg"],
  ])("%s", async (_what, name, width, height, type, length, size, unchanged, mediaType) => {
    const photo = await call<Prepared>("preparePhoto", name, width, height, type, length);
    expect(photo).toMatchObject({ name, mediaType, unchanged, size });
    expect(photo.previewLength).toBeGreaterThan(0);
    if (!unchanged) expect(photo.length).toBeLessThanOrEqual(3 * MiB);
  });

  it("sends a small file that is no picture as it is, without a preview, and refuses a large one", async () => {
    expect(await call("prepareNoPicture", "notes.webp", 1000)).toEqual({ name: "notes.webp", bytes: 1000, mediaType: "image/webp", previewUrl: "" });
    expect(await call("prepareNoPicture", "notes.png", 3 * MiB + 1)).toBeNull();
  });
});

interface Rewritten {
  unchanged: boolean;
  document: Record<string, any>;
  pngSizes: { width: number; height: number }[];
}

describe("rewriting WebP textures in the browser", () => {
  it("turns each WebP picture into a PNG of the same size", async () => {
    await call("makeModel", "textured", "webp", { pictures: 2, side: 24 });
    const out = await call<Rewritten>("rewrite", "textured");
    expect(out.unchanged).toBe(false);
    expect(out.document.images.map((i: { mimeType: string }) => i.mimeType)).toEqual(["image/png", "image/png"]);
    expect(out.pngSizes).toEqual([{ width: 24, height: 24 }, { width: 24, height: 24 }]);
    expect(out.document.textures).toEqual([{ source: 0 }]);
    expect(out.document.extensionsUsed).toBeUndefined();
  });

  it("converts the pictures in workers, to the pixels the page's own canvas gives", async () => {
    await call("makeModel", "noisy", "webp", { pictures: 3, side: 40, noisy: true });
    const out = await call<Rewritten & { workers: number }>("rewrite", "noisy");
    expect(out.workers).toBeGreaterThan(0);
    expect(out.pngSizes).toEqual(new Array(3).fill({ width: 40, height: 40 }));
    const pixels = await call<{ inWorkers: number[]; onPage: number[] }>("rewrittenPixels", "noisy");
    expect(pixels.inWorkers).toEqual(pixels.onPage);
  });

  it.each([["plain"], ["truncated"]] as const)("gives a %s model back unchanged", async (kind) => {
    await call("makeModel", kind, kind);
    expect((await call<Rewritten>("rewrite", kind)).unchanged).toBe(true);
  });
});

describe("drawing a model with WebGL", () => {
  it.each([
    ["webp", { pictures: 1, side: 16 }, "ready"],
    ["truncated", {}, "failed"],
  ] as const)("a %s model ends %s, and tearing down removes the canvas", async (kind, options, state) => {
    await call("makeModel", `shown-${kind}`, kind, options);
    const shown = await call<{ state: string; hadCanvas: boolean; canvasRemoved: boolean }>("show", `shown-${kind}`);
    expect(shown).toMatchObject({ state, hadCanvas: true, canvasRemoved: true });
  }, 120_000);
});

interface ViewerSeen {
  state: string;
  canvas: boolean;
  live: boolean;
}

const viewers = () => call<ViewerSeen[]>("viewers");
/** Waits until the viewer of this index shows its model on a live context. */
const drawnAt = (index: number) =>
  page.waitForFunction(
    (i) => {
      const viewer = document.querySelectorAll<HTMLElement>('[data-testid="glb-viewer"]')[i];
      const canvas = viewer?.querySelector("canvas");
      return viewer?.dataset.state === "ready" && canvas?.getContext("webgl2")?.isContextLost() === false;
    },
    index,
    { polling: "raf", timeout: 120_000 },
  );

describe("many viewers on one page", () => {
  it("draws only the viewers near sight, so none is left without a context after scrolling through twenty", async () => {
    await call("makeModel", "small", "plain");
    await call("showMany", "small", 20);
    await drawnAt(0);
    for (const index of [10, 19]) {
      await call("scrollTo", index);
      await drawnAt(index);
    }
    await call("scrollTo", 0);
    await drawnAt(0);
    const seen = await viewers();
    // Contexts are given back as viewers leave sight: far fewer than the browser's limit are alive.
    expect(seen.filter((viewer) => viewer.canvas).length).toBeLessThan(8);
    expect(seen.filter((viewer) => viewer.canvas && !viewer.live)).toEqual([]);
    expect(seen[19]).toMatchObject({ canvas: false });
  }, 300_000);

  it("draws a viewer again when the browser takes its context away", async () => {
    await call("makeModel", "small", "plain");
    await call("showMany", "small", 1);
    await drawnAt(0);
    // The loss is seen at once; the viewer's new context only after it started again.
    await call("loseContext", 0);
    await drawnAt(0);
  }, 120_000);

  it("lights models with an environment of 64-texel faces", async () => {
    expect(await call("environmentFace")).toBe(64);
  }, 120_000);

  it("gives a later viewer the environment the first one prefiltered, every face of every level", async () => {
    expect(await call("environmentRoundTrip")).toEqual({ texelsPerFace: [4096, 1024, 256, 64], same: true, faceLight: 6 });
  }, 120_000);
});

