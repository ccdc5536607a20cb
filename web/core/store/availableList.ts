// A list that the daemon may lack (older daemons) kept beside where its loading stands. Its
// loader never rejects, a failed load changes only the availability, and a channel payload or a
// later load makes an answer still in flight stale.

import { loadAvailable } from "@/core/api/availability";
import { requestSequence } from "./sequence";
import type { AppState, SetState } from "./types";

type AvailabilityKey = {
  [K in keyof AppState]: AppState[K] extends "loading" | "ready" | "missing" | "failed" ? K : never;
}[keyof AppState];

export interface AvailableList<T> {
  apply: (value: T) => void;
  load: () => Promise<void>;
  /** For a change made here that an answer in flight would undo. */
  invalidate: () => void;
}

export function availableList<K extends keyof AppState>(
  set: SetState,
  valueKey: K,
  availabilityKey: AvailabilityKey,
  fetch: () => Promise<AppState[K]>,
): AvailableList<AppState[K]> {
  const loads = requestSequence();
  const store = (value: AppState[K]) => set({ [valueKey]: value, [availabilityKey]: "ready" } as Partial<AppState>);
  return {
    apply: (value) => {
      loads.invalidate();
      store(value);
    },
    load: async () => {
      const ticket = loads.next();
      const outcome = await loadAvailable(fetch);
      if (!loads.isCurrent(ticket)) return;
      if (outcome.availability === "ready") store(outcome.value);
      else set({ [availabilityKey]: outcome.availability } as Partial<AppState>);
    },
    invalidate: loads.invalidate,
  };
}
