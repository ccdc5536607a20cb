// Every screen is its own chunk, fetched when first shown: the request log of the built page
// shows what each navigation fetches, and a chunk that fails to load once is fetched anew by
// the screen boundary's "Try again".
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { visibleSettingsEntries } from "@/settings/frame/settingsEntries";
import { type Standin } from "../daemon/server";
import { useModeDaemon } from "./modes";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "chunk-token";
const webRoot = fileURLToPath(new URL("../..", import.meta.url));

interface ManifestChunk {
  file: string;
  isEntry?: boolean;
  imports?: string[];
  dynamicImports?: string[];
}
type Manifest = Record<string, ManifestChunk>;

/** The source module of every screen the router loads lazily, and of the placeholder, from the screen table. */
function screenModules(): { screens: Map<string, string>; placeholder: string } {
  const table = readFileSync(join(webRoot, "shell/router/screenTable.ts"), "utf8");
  const resolve = (specifier: string) =>
    specifier.startsWith("@/") ? specifier.slice(2) : join("shell/router", specifier).replaceAll("\\", "/");
  const screens = new Map<string, string>();
  for (const [, screen, specifier] of table.matchAll(/^\s*(\w+): lazyScreen\(async \(\) => \(await import\("([^"]+)"\)\)/gm)) {
    screens.set(screen!, resolve(specifier!));
  }
  const placeholder = /NotAvailableYet = lazyScreen\(async \(\) => \(await import\("([^"]+)"\)\)/.exec(table)?.[1];
  if (!placeholder || screens.size === 0) throw new Error("the screen table no longer reads as expected");
  return { screens, placeholder: resolve(placeholder) };
}

/** The manifest entry of a source module given without its extension. */
function entryOf(manifest: Manifest, module: string): ManifestChunk {
  const key = [".tsx", ".ts", "/index.tsx", "/index.ts"].map((ending) => module + ending).find((k) => manifest[k]);
  if (!key) throw new Error(`no chunk for ${module}`);
  return manifest[key]!;
}

/**
 * A chunk's file and every file it may fetch itself (its imports and dynamic imports, through and
 * through), without going into the chunks named in `beyond`.
 */
function reachableFiles(manifest: Manifest, start: ManifestChunk, beyond: ReadonlySet<string> = new Set()): Set<string> {
  const files = new Set<string>();
  const queue = [start];
  for (let chunk = queue.pop(); chunk; chunk = queue.pop()) {
    if (files.has(chunk.file) || (chunk !== start && beyond.has(chunk.file))) continue;
    files.add(chunk.file);
    for (const key of [...(chunk.imports ?? []), ...(chunk.dynamicImports ?? [])]) queue.push(manifest[key]!);
  }
  return files;
}

let site: Site;
let manifest: Manifest;
let daemon: Standin;
let page: Page | undefined;

beforeAll(async () => {
  site = await openSite();
  manifest = JSON.parse(readFileSync(join(site.folder, ".vite/manifest.json"), "utf8")) as Manifest;
});
afterAll(() => site?.close());
useModeDaemon({ token: TOKEN, webView: false, browser: () => site.browser, started: (d) => (daemon = d) });
beforeEach(() => {
  daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.2.3", hostname: "desk", accountName: "ada" });
});

/** Opens the page in a plain browser with a log of the scripts it fetches (paths as the manifest names them). */
async function open(beforeLoad?: (page: Page) => Promise<void>) {
  const fetched: string[] = [];
  page = await openApp(site, {
    webView: false,
    daemonUrl: daemon.url,
    token: TOKEN,
    beforeLoad: async (p) => {
      p.on("request", (request) => {
        const path = new URL(request.url()).pathname;
        if (path.endsWith(".js")) fetched.push(path.slice(1));
      });
      await beforeLoad?.(p);
    },
  });
  await page.getByTestId("main-layout").waitFor();
  await screenSettled(page);
  return { page, fetched };
}

/** The screen's place holds a screen (or the boundary's notice), no longer the veil of a loading chunk. */
const screenSettled = (p: Page) =>
  p.waitForFunction(() => {
    const main = document.querySelector("main[data-screen]");
    return main !== null && main.childElementCount > 0 && !main.querySelector('[data-testid="connecting-veil"]');
  });

const currentScreen = (p: Page) => p.locator("main[data-screen]").getAttribute("data-screen");

describe("screen chunks", () => {
  it("navigating to each sidebar and settings entry fetches only that screen's chunk, once", async () => {
    const { screens, placeholder } = screenModules();
    const chunkOfScreen = (screen: string) => entryOf(manifest, screens.get(screen) ?? placeholder);
    const everyScreenChunk = new Set([...screens.values(), placeholder].map((module) => entryOf(manifest, module).file));
    const main = Object.values(manifest).find((chunk) => chunk.isEntry)!;
    const mainScript = main.file;
    // What the main script itself may fetch at any time (the shell's plugin modules), screens aside.
    const shellFiles = reachableFiles(manifest, main, everyScreenChunk);

    const { page, fetched } = await open();
    // The page's start fetches the main script and the first screen's chunk, and no other screen's.
    const first = (await currentScreen(page))!;
    expect(fetched[0]).toBe(mainScript);
    expect(fetched.filter((file) => everyScreenChunk.has(file))).toEqual([chunkOfScreen(first).file]);

    const seen = new Set(fetched);
    const sidebar = page.getByTestId("sidebar");
    const settings = page.getByRole("navigation", { name: "Settings" });
    const sidebarEntries: [name: string, screen: string][] = [
      ["Network", "network"],
      ["Agent sessions", "sessions"],
      ["Chat", "chat"],
      ["Media", "templates"],
      ["Tesselyn media", "image"],
      ["Gallery", "gallery"],
      ["ComfyUI", "templates"],
    ];
    const entries = [
      ...sidebarEntries.map(([name, screen]) => ({ name, screen, button: () => sidebar.getByRole("button", { name, exact: true }) })),
      { name: "Settings", screen: "settings", button: () => sidebar.getByRole("button", { name: /^Settings/ }) },
      ...visibleSettingsEntries(true).map(({ label, screen }) => ({
        name: `Settings › ${label}`,
        screen,
        button: () => settings.getByRole("button", { name: label, exact: true }),
      })),
    ];
    for (const entry of entries) {
      const before = fetched.length;
      await entry.button().click();
      await screenSettled(page);
      const screen = (await currentScreen(page))!;
      expect(screen, entry.name).toBe(entry.screen);
      const own = chunkOfScreen(screen);
      const allowed = new Set([...shellFiles, ...reachableFiles(manifest, own)]);
      const now = fetched.slice(before);
      expect(now.filter((file) => !allowed.has(file)), `${entry.name} (${screen}) fetched another screen's files`).toEqual([]);
      // Its own chunk once, on the first visit to a screen that shares it with none seen before.
      expect(now.filter((file) => file === own.file), entry.name).toEqual(seen.has(own.file) ? [] : [own.file]);
      for (const file of now) seen.add(file);
    }
    expect(await page.getByRole("alert").count()).toBe(0);
  });

  it("a screen whose chunk failed to load shows the boundary's notice, and Try again loads it", async () => {
    const appearance = entryOf(manifest, screenModules().screens.get("appearance")!).file;
    let attempts = 0;
    const { page, fetched } = await open(async (p) => {
      await p.route(`**/${appearance}`, async (route) => {
        attempts += 1;
        if (attempts === 1) await route.abort("connectionreset");
        else await route.continue();
      });
    });
    await page.getByTestId("sidebar").getByRole("button", { name: /^Settings/ }).click();
    await page.getByRole("navigation", { name: "Settings" }).getByRole("button", { name: "Appearance", exact: true }).click();
    const notice = page.getByRole("alert");
    await notice.getByText("This screen stopped working").waitFor();
    expect(await page.getByText("GPU status bar").count()).toBe(0);

    await notice.getByRole("button", { name: "Try again" }).click();
    await page.getByText("GPU status bar").waitFor();
    expect(await page.getByRole("alert").count()).toBe(0);
    expect(attempts).toBe(2);
    expect(fetched.filter((file) => file.startsWith(appearance.replace(/\.js$/, "")))).toHaveLength(2);
  });
});
