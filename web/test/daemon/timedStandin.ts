// The stand-in daemon of a test file, with the time-out armed for each request noted, so that
// tests can compare both with the request log.
import { afterAll, beforeAll, beforeEach, vi } from "vitest";
import type { Standin } from "./server";
import { useStandin } from "./useStandin";

export interface TimedStandin {
  readonly daemon: Standin;
  /** The time-out armed for each request in order; null for a request without one. */
  timeouts: (number | null)[];
}

export function useTimedStandin(): TimedStandin {
  const standin = useStandin();
  const timeouts: (number | null)[] = [];
  let armed: number | null = null;
  beforeAll(() => {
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
  });
  beforeEach(() => {
    timeouts.length = 0;
    armed = null;
    const toStandin = globalThis.fetch;
    vi.stubGlobal("fetch", ((input, init) => {
      timeouts.push(armed);
      armed = null;
      return toStandin(input, init);
    }) as typeof fetch);
  });
  afterAll(() => {
    vi.restoreAllMocks();
  });
  return {
    get daemon() {
      return standin.daemon;
    },
    timeouts,
  };
}
