// The studio's slots and result lists as they start: the store's first state, and what removing
// this device returns them to.

import { emptyStudioSlot, type StudioSlotName } from "./studioSlot";
import type { ResultList, StudioSlice } from "./studioTypes";

/** Empty slots and result lists. */
export function freshStudioWork(): Pick<StudioSlice, StudioSlotName | ResultList> {
  return {
    image: emptyStudioSlot(),
    video: emptyStudioSlot(),
    threeDimensional: emptyStudioSlot(),
    music: emptyStudioSlot(),
    voice: emptyStudioSlot(),
    transcription: emptyStudioSlot(),
    generatedImages: [],
    generatedClips: [],
    generatedModels: [],
    generatedTracks: [],
    generatedSpeech: [],
    transcriptions: [],
  };
}
