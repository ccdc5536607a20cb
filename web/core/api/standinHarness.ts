// Points the page's daemon requests at a stand-in daemon on a free port, and notes the
// time-out armed for each request, so that tests can compare both with the request log.
import { afterAll, beforeAll, beforeEach, vi } from "vitest";
import { fetchToStandin } from "@/test/daemon/redirectFetch";
import { startStandin, type Standin } from "@/test/daemon/server";
import { initialState } from "@/test/daemon/state";

export interface Harness {
  daemon: Standin;
  /** The time-out armed for each request in order; null for a request without one. */
  timeouts: (number | null)[];
}

export function useStandin(): Harness {
  const harness = { timeouts: [] } as unknown as Harness;
  let armed: number | null = null;
  beforeAll(async () => {
    harness.daemon = await startStandin({ port: 0, requireToken: "never" });
    const realSetTimeout = globalThis.setTimeout;
    vi.spyOn(globalThis, "setTimeout").mockImplementation(((
      handler: (...args: unknown[]) => void,
      delay?: number,
      ...args: unknown[]
    ) => {
      // Only the request clients' own time-outs count, not the timers of sockets or the runner.
      if (new Error().stack?.includes("timedFetch")) armed = delay ?? 0;
      // Node's own timers pass arguments through to their handler: keep them.
      return realSetTimeout(handler, delay, ...args);
    }) as typeof setTimeout);
    const toStandin = fetchToStandin(harness.daemon);
    vi.stubGlobal("fetch", ((input, init) => {
      harness.timeouts.push(armed);
      armed = null;
      return toStandin(input, init);
    }) as typeof fetch);
  });
  beforeEach(() => {
    // Every case starts from the same fixtures, so state changed by one case never leaks.
    Object.assign(harness.daemon.state, initialState());
    harness.daemon.log.length = 0;
    harness.daemon.clearScripts();
    harness.timeouts.length = 0;
  });
  afterAll(async () => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    await harness.daemon.close();
  });
  return harness;
}
