// Which selection a modality fills, and how the selections follow a new capability list.

import {
  CAPABILITY_KIND_CHAT,
  CAPABILITY_KIND_IMAGE_GENERATION,
  CAPABILITY_KIND_MODEL_3D_GENERATION,
  CAPABILITY_KIND_MUSIC_GENERATION,
  CAPABILITY_KIND_SPEECH_TO_TEXT,
  CAPABILITY_KIND_TEXT_TO_SPEECH,
  CAPABILITY_KIND_VIDEO_GENERATION,
  type Capability,
} from "@/core/records/status";
import type { ChatSelection } from "../chat/chatTypes";
import type { SelectionSlot } from "./fleetTypes";
import type { StudioSlot, StudioSlotName } from "../studio/studioSlot";
import type { AppState } from "../types";

const slotKinds: Record<StudioSlotName, string> = {
  image: CAPABILITY_KIND_IMAGE_GENERATION,
  video: CAPABILITY_KIND_VIDEO_GENERATION,
  threeDimensional: CAPABILITY_KIND_MODEL_3D_GENERATION,
  music: CAPABILITY_KIND_MUSIC_GENERATION,
  voice: CAPABILITY_KIND_TEXT_TO_SPEECH,
  transcription: CAPABILITY_KIND_SPEECH_TO_TEXT,
};

const modalitySlots: Record<string, SelectionSlot> = {
  chat: "chat",
  image: "image",
  video: "video",
  music: "music",
  voice: "voice",
  "3d": "threeDimensional",
  speechToText: "transcription",
};

/** The selection a modality fills; null for one without (coding, for example). */
export function selectionSlotOf(modality: string): SelectionSlot | null {
  return Object.prototype.hasOwnProperty.call(modalitySlots, modality) ? modalitySlots[modality]! : null;
}

export function capabilitiesOfKind(list: readonly Capability[], kind: string): Capability[] {
  return list.filter((capability) => capability.kind === kind);
}

type Selections = Pick<AppState, "selectedCapability" | StudioSlotName>;

/** A selection stays only while the list still holds the same model on the same device. */
function kept<T extends Pick<Capability, "node" | "identifier">>(selected: T | null, list: readonly Capability[]): T | null {
  if (!selected) return null;
  return list.some((c) => c.node === selected.node && c.identifier === selected.identifier) ? selected : null;
}

export function reconcileSelections(state: Selections, capabilities: readonly Capability[]): Selections {
  const chats = capabilitiesOfKind(capabilities, CAPABILITY_KIND_CHAT);
  const chat: ChatSelection | null = kept(state.selectedCapability, capabilities) ?? chats.find((c) => c.canStop) ?? chats[0] ?? null;
  const slot = (name: StudioSlotName): StudioSlot => {
    const current = state[name];
    const selected = kept(current.selected, capabilities) ?? capabilitiesOfKind(capabilities, slotKinds[name])[0] ?? null;
    // An unchanged slot keeps its identity, so views that select it do not re-render.
    return selected === current.selected ? current : { ...current, selected };
  };
  return {
    selectedCapability: chat,
    image: slot("image"),
    video: slot("video"),
    threeDimensional: slot("threeDimensional"),
    music: slot("music"),
    voice: slot("voice"),
    transcription: slot("transcription"),
  };
}
