// One stand-in daemon for a test file, on a free port, with the page's daemon requests sent to it.
// Every test starts from the daemon's first state with no scripts and an empty request log, and a
// global a test stubs (fetch included) is put back after it.
import { afterAll, afterEach, beforeAll, beforeEach, vi } from "vitest";
import { fetchToStandin } from "./redirectFetch";
import { startStandin, type Standin, type StandinOptions } from "./server";
import { initialState } from "./state";

export interface StandinHarness {
  readonly daemon: Standin;
}

/** Requests need no token unless the file asks for one with `requireToken`. */
export function useStandin(options: StandinOptions = {}): StandinHarness {
  const harness = {} as { daemon: Standin };
  beforeAll(async () => {
    harness.daemon = await startStandin({ port: 0, requireToken: "never", ...options });
  });
  afterAll(() => harness.daemon?.close());
  beforeEach(() => {
    Object.assign(harness.daemon.state, initialState());
    harness.daemon.clearScripts();
    harness.daemon.log.length = 0;
    vi.stubGlobal("fetch", fetchToStandin(harness.daemon));
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });
  return harness;
}
