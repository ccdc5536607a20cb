// Stores for tests: pauses of a millisecond, notifications and opened addresses recorded, storage in
// memory, and pauses that a test releases one by one when it must act between two passes.

import { vi } from "vitest";
import { createAppStore } from "./createAppStore";
import type { KeyValueStorage } from "./storage";
import type { StoreDeps } from "./types";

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
    sleep: () => new Promise<void>((resolve) => held.push(resolve)),
    get waiting() {
      return held.length;
    },
    releaseOne: () => held.shift()?.(),
  };
}

export async function until(condition: () => boolean, what = "the condition"): Promise<void> {
  for (let i = 0; i < 400; i++) {
    if (condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  throw new Error(`waited in vain for ${what}`);
}

export function testStore(overrides: Partial<StoreDeps> = {}) {
  const notifyWhenAway = vi.fn(async (_title: string, _body: string) => undefined);
  const openUrl = vi.fn(async (_address: string) => undefined);
  const store = createAppStore({
    storage: memoryStorage(),
    openUrl,
    notifyWhenAway,
    // A real turn of the event loop, so that loops waiting on the daemon's answers never starve them.
    sleep: () => new Promise<void>((resolve) => setTimeout(resolve, 1)),
    createNodeManager: null,
    ...overrides,
  });
  return { store, notifyWhenAway, openUrl };
}
