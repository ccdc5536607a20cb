// One stand-in daemon for a test file, on a free port: started before the file's tests, the
// page's fetch sent to it before each test, scripts and log cleared after each.
import { afterAll, afterEach, beforeAll, beforeEach, vi } from "vitest";
import { fetchToStandin } from "./redirectFetch";
import { startStandin, type Standin, type StandinOptions } from "./server";

export function useStandin(options: StandinOptions = {}): () => Standin {
  let daemon: Standin | undefined;
  beforeAll(async () => {
    daemon = await startStandin({ port: 0, ...options });
  });
  afterAll(() => daemon?.close());
  beforeEach(() => {
    vi.stubGlobal("fetch", fetchToStandin(daemon!));
  });
  afterEach(() => {
    daemon!.clearScripts();
    daemon!.log.length = 0;
    vi.unstubAllGlobals();
  });
  return () => daemon!;
}
