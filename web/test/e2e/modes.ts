// The two ways the page runs in browser tests: in a plain browser, and inside the simulated
// web view, whose injected global answers host calls.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";
import { startStandin, type Standin } from "../daemon/server";
import { initialState } from "../daemon/state";
import type { Browser } from "./browser";

export const pageModes = [
  { name: "plain browser", webView: false },
  { name: "simulated web view", webView: true },
] as const;

/** A stand-in daemon for one mode: inside the web view every request must carry the token. */
export function startModeDaemon(token: string, webView: boolean): Promise<Standin> {
  return startStandin({ port: 0, token, requireToken: webView ? "always" : "never" });
}

export interface ModeDaemonOptions {
  token: string;
  webView: boolean;
  /** The browser the block's tests open their pages in. */
  browser: () => Browser;
  /** Hands the daemon to the block once it listens. */
  started: (daemon: Standin) => void;
}

/**
 * The stand-in daemon of one mode for every test of the enclosing block. Each test starts from the
 * daemon's first state with no scripts and an empty request log, and every page it opened is closed
 * after it, so that no test sees what an earlier one left.
 */
export function useModeDaemon({ token, webView, browser, started }: ModeDaemonOptions): void {
  let daemon: Standin | undefined;
  let before = new Set<Page>();
  beforeAll(async () => {
    daemon = await startModeDaemon(token, webView);
    started(daemon);
  });
  afterAll(() => daemon?.close());
  beforeEach(() => {
    Object.assign(daemon!.state, initialState());
    daemon!.clearScripts();
    daemon!.log.length = 0;
    before = new Set(browser().context.pages());
  });
  afterEach(async () => {
    const opened = browser().context.pages().filter((page) => !before.has(page));
    await Promise.all(opened.map((page) => page.close()));
  });
}
