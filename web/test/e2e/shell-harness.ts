// The real application page, built as the program embeds it, in Chromium against the stand-in
// daemon: in a plain browser, and in the simulated web view extended with the host commands the
// shell uses (daemon supervision, tray, crash record, home folder, save dialog).
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { build } from "vite";
import { inject } from "vitest";
import { launchBrowser, type Browser } from "./browser";
import { redirectDaemon } from "./plainBrowser";
import { simulateHost } from "./simulatedHost";
import { serveFolder } from "./staticServer";

const webRoot = fileURLToPath(new URL("../..", import.meta.url));

export interface ShellHostAnswers {
  /** What `ensure_agent_running` answers; "reject" fails the call. */
  ensure: boolean | "reject";
  crash: string | null;
  /** The path the save dialog answers; null is a cancelled dialog. */
  savePath: string | null;
  /** The path the open dialog answers (null: cancelled) and the bytes of the file read there. */
  openPath: string | null;
  openBytes: number[];
}

export interface ShellCall {
  cmd: string;
  args: unknown;
}

export interface Site {
  url: string;
  /** The built folder; the application's build has .vite/manifest.json, naming the chunk of every module. */
  folder: string;
  browser: Browser;
  close(): Promise<void>;
}

/** The test run's shared build; none outside a test run (a benchmark builds its own). */
function runBuild(): string | undefined {
  try {
    return inject("appDist");
  } catch {
    return undefined;
  }
}

/** Serves the run's build of the application, or builds another page folder under web/ with the application's settings. */
export async function openSite(pageFolder?: string): Promise<Site> {
  let outDir = pageFolder ? undefined : runBuild();
  const ownBuild = outDir === undefined;
  if (outDir === undefined) {
    outDir = mkdtempSync(join(tmpdir(), "tesselyn-shell-"));
    await build({
      configFile: join(webRoot, "vite.config.ts"),
      logLevel: "silent",
      ...(pageFolder ? { root: join(webRoot, pageFolder), base: "./" } : {}),
      build: { outDir, emptyOutDir: true },
    });
  }
  const server = await serveFolder(outDir);
  const browser = await launchBrowser();
  return {
    url: server.url,
    folder: outDir,
    browser,
    close: async () => {
      await browser.close();
      await server.close();
      if (ownBuild) rmSync(outDir, { recursive: true, force: true });
    },
  };
}

/**
 * Runs in the page before the host global is defined: answers the shell's commands, hands the
 * rest on. With `tokenFromFile` the control token is read from the token file at every
 * question, through a function the test exposes, as the real host reads it.
 */
function extendHost(answers: ShellHostAnswers, tokenFromFile: boolean): void {
  const calls: { cmd: string; args: unknown }[] = [];
  Object.defineProperty(window, "__shellCalls", { value: calls });
  Object.defineProperty(window, "__shellAnswers", { value: answers });
  const realDefine = Object.defineProperty;
  const own: Record<string, (args: Record<string, unknown>) => unknown> = {
    ensure_agent_running: async () => {
      if (answers.ensure === "reject") throw new Error("supervision broke");
      return answers.ensure;
    },
    tray_update: () => null,
    take_window_crash: () => answers.crash,
    "plugin:path|resolve_directory": () => "/home/e2e",
    "plugin:path|join": (args) => (args.paths as string[]).join("/"),
    "plugin:opener|open_path": () => null,
    "plugin:opener|open_url": () => null,
    "plugin:dialog|save": () => answers.savePath,
    "plugin:fs|write_file": () => null,
    "plugin:dialog|open": () => answers.openPath,
    "plugin:fs|read_file": () => answers.openBytes,
  };
  if (tokenFromFile) {
    own.agent_control_token = () => (window as unknown as { __readTokenFile(): Promise<string | null> }).__readTokenFile();
  }
  Object.defineProperty = function (target: object, key: PropertyKey, descriptor: PropertyDescriptor) {
    if (target === window && key === "__TESSELYN_HOST__") {
      const inner = descriptor.value as { invoke: (cmd: string, args?: unknown, options?: unknown) => Promise<unknown> };
      const invoke = async (cmd: string, args: Record<string, unknown> = {}, options?: unknown) => {
        const handler = own[cmd];
        if (!handler) return inner.invoke(cmd, args, options);
        const recorded = cmd === "plugin:fs|write_file" ? { ...args, text: new TextDecoder().decode((options as { body: Uint8Array }).body) } : args;
        calls.push({ cmd, args: JSON.parse(JSON.stringify(recorded)) });
        return handler(args);
      };
      descriptor = { value: Object.freeze({ ...inner, invoke }) };
    }
    return realDefine(target, key, descriptor);
  } as typeof Object.defineProperty;
}

/** The token file's trimmed text; a missing file or an empty text is no token. */
function readTokenFile(path: string): string | null {
  try {
    return readFileSync(path, "utf8").trim() || null;
  } catch {
    return null;
  }
}

export interface OpenOptions {
  webView: boolean;
  daemonUrl: string;
  token: string;
  /** Inside the web view: the host reads the token from this file whenever it is asked, instead of answering `token`. */
  tokenFile?: string;
  answers?: Partial<ShellHostAnswers>;
  /** Stored values placed in local storage before the page's scripts run. */
  storage?: Record<string, string>;
  /** A script of the test's own, run in the page before the page's scripts. */
  initScript?: string;
  /** Runs on the new page before it loads (network routes, listeners). */
  beforeLoad?: (page: Page) => Promise<void>;
}

export async function openApp(site: Site, options: OpenOptions): Promise<Page> {
  const page = await site.browser.context.newPage();
  // The browser profile is shared by every page: each page starts from a clean storage, seeded
  // with what the test asks for, and keeps it across its own reloads.
  await page.addInitScript((values: Record<string, string>) => {
    if (sessionStorage.getItem("seeded")) return;
    sessionStorage.setItem("seeded", "1");
    localStorage.clear();
    for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
  }, options.storage ?? {});
  if (options.initScript) await page.addInitScript(options.initScript);
  if (options.webView) {
    const answers: ShellHostAnswers = { ensure: true, crash: null, savePath: null, openPath: null, openBytes: [], ...options.answers };
    const config = { daemonUrl: options.daemonUrl, token: options.token, version: "9.9.9-e2e" };
    const tokenFile = options.tokenFile;
    if (tokenFile) await page.exposeFunction("__readTokenFile", () => readTokenFile(tokenFile));
    // Some TypeScript runners wrap named inner functions in a `__name` helper that the page lacks.
    await page.addInitScript(
      `var __name = (target) => target;` +
        `(${extendHost.toString()})(${JSON.stringify(answers)}, ${tokenFile !== undefined});(${simulateHost.toString()})(${JSON.stringify(config)});`,
    );
  } else {
    await page.addInitScript(redirectDaemon, options.daemonUrl);
  }
  await options.beforeLoad?.(page);
  await page.goto(site.url + "/index.html");
  return page;
}

export const shellCalls = (page: Page) => page.evaluate(() => (window as unknown as { __shellCalls: ShellCall[] }).__shellCalls);

export const setAnswers = (page: Page, answers: Partial<ShellHostAnswers>) =>
  page.evaluate((changes) => {
    Object.assign((window as unknown as { __shellAnswers: object }).__shellAnswers, changes);
  }, answers);
