// Component tests of the agents screens: the page's one store back at its first state before each
// test, the stand-in daemon behind every request, and the rendered tree removed after each.
import { cleanup, configure } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, vi } from "vitest";
import { useAppStore } from "@/core/store";
import { useStandinDaemon } from "@/core/store/storeTesting";

export function useScreenHarness() {
  // Dialogs and streams render slowly in jsdom on a machine shared with other builds.
  vi.setConfig({ testTimeout: 30_000 });
  configure({ asyncUtilTimeout: 10_000 });
  const harness = useStandinDaemon();
  let first: ReturnType<typeof useAppStore.getState>;
  beforeAll(() => {
    first = useAppStore.getState();
  });
  beforeEach(() => useAppStore.setState(first, true));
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
