// One studio slot per media kind: the model chosen for it and the run it may have going.

import type { Capability } from "@/core/records/status";

export interface StudioSlot {
  selected: Capability | null;
  generating: boolean;
  /** The progress line, set only while a run is busy. */
  status: string | null;
  /** Stays until the next run of the slot clears it. */
  error: string | null;
}

export type StudioSlotName = "image" | "video" | "threeDimensional" | "music" | "voice" | "transcription";

/** A fresh copy each time: slots are replaced, never shared. */
export const emptyStudioSlot = (): StudioSlot => ({ selected: null, generating: false, status: null, error: null });
