// Stores for tests: pauses of a millisecond, notifications and opened addresses recorded, storage in
// memory, and pauses that a test releases one by one when it must act between two passes.

import { onTestFailed, onTestFinished, vi } from "vitest";
import { createAppStore } from "@/core/store/createAppStore";
import type { KeyValueStorage } from "@/core/store/storage";
import type { StoreDeps } from "@/core/store/types";
import { nextChange, noteChange } from "@/test/changes";

export function memoryStorage(initial: Record<string, string> = {}): KeyValueStorage & { values: Map<string, string> } {
  const values = new Map(Object.entries(initial));
  return {
    values,
    getItem: (key) => values.get(key) ?? null,
    setItem: (key, value) => void values.set(key, value),
  };
}

/** Pauses that end only when the test says so; `waiting` tells how many are held now. */
export function heldPauses() {
  const held: (() => void)[] = [];
  return {
    sleep: () =>
      new Promise<void>((resolve) => {
        held.push(resolve);
        noteChange();
      }),
    get waiting() {
      return held.length;
    },
    releaseOne: () => held.shift()?.(),
  };
}

/**
 * Waits until `condition` holds, looking again at each change noted by what tests wait on (see
 * test/changes.ts): as long as the state takes to come, within the test's own time-out. `what`
 * names the state in the test's timeout message.
 */
export async function until(condition: () => boolean, what = "the condition"): Promise<void> {
  onTestFailed(() => {
    if (!condition()) console.error(`the test ended still waiting for ${what}`);
  });
  while (!condition()) await nextChange();
}

/**
 * A store for the running test. Once the test has finished its pauses never end, so that loops it
 * left following the daemon (a set-up still busy, a sign-in) stop instead of reaching the next test.
 */
export function testStore(overrides: Partial<StoreDeps> = {}) {
  let finished = false;
  onTestFinished(() => void (finished = true));
  const pause = overrides.sleep ?? ((ms: number) => new Promise<void>((resolve) => setTimeout(resolve, Math.min(ms, 1))));
  const notifyWhenAway = vi.fn(async (_title: string, _body: string) => undefined);
  const openUrl = vi.fn(async (_address: string) => undefined);
  const store = createAppStore({
    storage: memoryStorage(),
    openUrl,
    notifyWhenAway,
    createNodeManager: null,
    ...overrides,
    // A real turn of the event loop by default, so that loops waiting on the daemon never starve it.
    sleep: (ms) => (finished ? new Promise<void>(() => undefined) : pause(ms)),
  });
  onTestFinished(store.subscribe(noteChange));
  return { store, notifyWhenAway, openUrl };
}
