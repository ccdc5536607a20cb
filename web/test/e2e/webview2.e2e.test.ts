// The page's side of the Windows bridge in Chromium, with `chrome.webview` simulated in every
// frame as the Windows web view provides it: the top frame of the application's page gets a
// working bridge; its frames and pages of other origins get none, even when handed the secret.
import { rmSync } from "node:fs";
import type { Frame, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, type Browser } from "./browser";
import { buildHarness } from "./buildHarness";
import { serveFolder } from "./staticServer";

const KEY = "5ecre7".repeat(8);
let browser: Browser;
let built: string;
// Two servers of the same page: two origins, the application's and a stranger's.
let app: { url: string; close(): Promise<void> };
let stranger: { url: string; close(): Promise<void> };

beforeAll(async () => {
  built = await buildHarness("webview2");
  app = await serveFolder(built);
  stranger = await serveFolder(built);
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await app?.close();
  await stranger?.close();
  rmSync(built, { recursive: true, force: true });
});

/** Runs in every frame before its scripts, as the web view's own objects would be there. */
function simulateWebView(key: string): void {
  type Listener = (event: { data: unknown }) => void;
  const listeners: Listener[] = [];
  const scope = window as unknown as {
    chrome?: Record<string, unknown>;
    __webview2Post(message: unknown): Promise<unknown[]>;
  };
  const chrome = scope.chrome ?? (scope.chrome = {});
  chrome.webview = {
    postMessage(message: unknown) {
      void scope.__webview2Post(message).then((replies) => {
        for (const data of replies) for (const listener of listeners) listener({ data });
      });
    },
    addEventListener(type: string, listener: Listener) {
      if (type === "message") listeners.push(listener);
    },
  };
  // A careless host script would leave the secret in every frame: the page's own checks must
  // keep the frames out.
  Object.defineProperty(window, "__TESSELYN_BRIDGE_KEY__", { value: key, configurable: true, writable: true });
}

interface Post {
  top: boolean;
  text: string;
}

/** The host's side: answers calls that carry the secret, as the native host would. */
function answer(text: string): unknown[] {
  if (!text.startsWith(`{"key":"${KEY}",`)) return [];
  const call = JSON.parse(text) as { id: number; cmd: string; args: Record<string, unknown> };
  switch (call.cmd) {
    case "plugin:app|version":
      return [{ id: call.id, json: "9.9.9-webview2" }];
    case "start_channel": {
      const channel = Number(String(call.args.onEvent).replace("__CHANNEL__:", ""));
      return [{ channel, message: { event: "Started" } }, { id: call.id, json: null }];
    }
    default:
      return [{ id: call.id, error: `Command ${call.cmd} not found` }];
  }
}

describe("the WebView2 bridge in Chromium", () => {
  let page: Page;
  let posts: Post[];

  afterEach(async () => {
    await page?.close();
  });

  async function open(url: string, frames = 0): Promise<Frame[]> {
    posts = [];
    page = await browser.context.newPage();
    await page.exposeBinding("__webview2Post", ({ frame }, message: unknown) => {
      const text = String(message);
      posts.push({ top: frame === page.mainFrame(), text });
      return answer(text);
    });
    await page.addInitScript(simulateWebView, KEY);
    await page.goto(url);
    await page.waitForSelector("body[data-ready=true]", { state: "attached" });
    await expect.poll(() => page.frames().length).toBe(frames + 1);
    const children = page.frames().filter((frame) => frame !== page.mainFrame());
    for (const child of children) await child.waitForSelector("body[data-ready=true]", { state: "attached" });
    return children;
  }

  type Bridge = {
    present: boolean;
    secretLeftInWindow(): boolean;
    invoke(command: string, args?: unknown): Promise<unknown>;
    channelMessages(): Promise<unknown[] | null>;
  };
  const inFrame = <T>(frame: Frame | Page, run: (bridge: Bridge) => T | Promise<T>) =>
    frame.evaluate(`(${run.toString()})(window.bridge)`) as Promise<T>;

  it("the top frame of the application's page gets a working bridge and takes the secret", async () => {
    await open(`${app.url}/index.html?app=${encodeURIComponent(app.url)}`);
    expect(await inFrame(page, (b) => b.present)).toBe(true);
    expect(await inFrame(page, (b) => b.secretLeftInWindow())).toBe(false);
    expect(await inFrame(page, (b) => b.invoke("plugin:app|version"))).toEqual({ ok: true, value: "9.9.9-webview2" });
    expect(await inFrame(page, (b) => b.invoke("nope", { x: 1 }))).toEqual({
      ok: false,
      message: "Command nope not found",
    });
    expect(await inFrame(page, (b) => b.channelMessages())).toEqual([{ event: "Started" }]);
    expect(posts.length).toBe(3);
    for (const post of posts) {
      expect(post.top).toBe(true);
      expect(post.text.startsWith(`{"key":"${KEY}",`)).toBe(true);
    }
  });

  it("child frames get nothing, of the application's origin or another, and leave the secret alone", async () => {
    const child = (origin: string) => `${origin}/index.html?app=${encodeURIComponent(origin)}`;
    const url = `${child(app.url)}&frame=${encodeURIComponent(child(app.url))}&frame=${encodeURIComponent(child(stranger.url))}`;
    const frames = await open(url, 2);
    expect(await inFrame(page, (b) => b.present)).toBe(true);
    for (const frame of frames) {
      expect(await inFrame(frame, (b) => b.present)).toBe(false);
      expect(await inFrame(frame, (b) => b.secretLeftInWindow())).toBe(true);
      expect(await inFrame(frame, (b) => b.invoke("plugin:app|version"))).toEqual({ ok: false, message: "no bridge" });
    }
    expect(await inFrame(page, (b) => b.invoke("plugin:app|version"))).toEqual({ ok: true, value: "9.9.9-webview2" });
    expect(posts.map((post) => post.top)).toEqual([true]);
  });

  it("a page of another origin in the top frame gets nothing", async () => {
    await open(`${stranger.url}/index.html?app=${encodeURIComponent(app.url)}`);
    expect(await inFrame(page, (b) => b.present)).toBe(false);
    expect(await inFrame(page, (b) => b.secretLeftInWindow())).toBe(true);
    expect(await inFrame(page, (b) => b.invoke("plugin:app|version"))).toEqual({ ok: false, message: "no bridge" });
    expect(posts).toEqual([]);
  });
});
