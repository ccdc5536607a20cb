// What the model widgets' component tests share: the stand-in daemon, a fresh store per test
// with this device enrolled and known, and a look at the requests the daemon received.
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { testStore } from "@/test/store/storeTesting";
import { useStandin } from "@/test/daemon/useStandin";
import type { StoreDeps } from "@/core/store/types";
import { swapStore } from "./swappableStore";

export function useModelsStandin() {
  const harness = useStandin();
  afterEach(cleanup);
  return {
    get daemon() {
      return harness.daemon;
    },
    /** "METHOD /path" of every request so far. */
    requests: () => harness.daemon.log.map((entry) => `${entry.method} ${entry.path}`),
    device: (name: string) => harness.daemon.state.fixtures.devices.get(name)!,
    here: () => harness.daemon.state.status.hostname,
    /** A fresh store for this test, made the page's; the stand-in is enrolled and its status known. */
    store: (overrides: Partial<StoreDeps> = {}) => {
      harness.daemon.state.status = { ...harness.daemon.state.status, enrolled: true };
      const made = testStore({ createNodeManager: undefined, ...overrides });
      made.store.setState({ status: harness.daemon.state.status });
      swapStore(made.store);
      return made.store;
    },
  };
}
