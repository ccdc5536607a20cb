// Component tests of the agents screens: the page's one store back at its first state before each
// test, the stand-in daemon behind every request, and the rendered tree removed after each.
import { cleanup, configure } from "@testing-library/react";
import { afterEach, vi } from "vitest";
import { useStandin } from "@/test/daemon/useStandin";
import { resetStoreEachTest } from "@/test/store/storeReset";

export function useScreenHarness() {
  // Dialogs and streams render slowly in jsdom on a machine shared with other builds.
  vi.setConfig({ testTimeout: 30_000 });
  configure({ asyncUtilTimeout: 10_000 });
  const harness = useStandin();
  resetStoreEachTest();
  afterEach(() => cleanup());
  return harness;
}

/** Radix widgets ask for these; jsdom lacks them. */
export function fillInLayoutApis() {
  const proto = Element.prototype as unknown as Record<string, unknown>;
  proto.hasPointerCapture ??= () => false;
  proto.releasePointerCapture ??= () => undefined;
  proto.scrollIntoView ??= () => undefined;
  (globalThis as Record<string, unknown>).ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
}
