// The values that make each media screen what it is: its slot, the kind of model it needs, and
// its words. The screens themselves are built from this one table.
import {
  CAPABILITY_KIND_IMAGE_GENERATION,
  CAPABILITY_KIND_MODEL_3D_GENERATION,
  CAPABILITY_KIND_MUSIC_GENERATION,
  CAPABILITY_KIND_SPEECH_TO_TEXT,
  CAPABILITY_KIND_TEXT_TO_SPEECH,
  CAPABILITY_KIND_VIDEO_GENERATION,
} from "@/core/records/status";
import type { StudioScreen } from "@/core/store/screens";
import type { StudioSlotName } from "@/core/store/studio/studioSlot";
import { shortModelName } from "@/studio/chat/chatChoices";

export type MediaScreen = Exclude<StudioScreen, "templates" | "gallery">;

export interface StudioScreenValues {
  slot: StudioSlotName;
  kind: string;
  modality: string;
  emptyLabel: string;
  emptyTitle: string;
  idleLine: string;
  /** The line under the idle line once a model is chosen; <model> and <node> are filled in. */
  withModel: string;
}

export const studioScreenValues: Record<MediaScreen, StudioScreenValues> = {
  image: {
    slot: "image",
    kind: CAPABILITY_KIND_IMAGE_GENERATION,
    modality: "image",
    emptyLabel: "no image model on your fleet",
    emptyTitle: "No device on your account draws yet",
    idleLine: "Describe something and your fleet will draw it.",
    withModel: "Rendering on <model> · <node>",
  },
  video: {
    slot: "video",
    kind: CAPABILITY_KIND_VIDEO_GENERATION,
    modality: "video",
    emptyLabel: "no video model on your fleet",
    emptyTitle: "No device on your account renders video yet",
    idleLine: "Describe a scene and your fleet will render a clip.",
    withModel: "Rendering on <model> · <node>",
  },
  music: {
    slot: "music",
    kind: CAPABILITY_KIND_MUSIC_GENERATION,
    modality: "music",
    emptyLabel: "no music model on your fleet",
    emptyTitle: "No device on your account makes music yet",
    idleLine: "Describe a song and your fleet will write and sing it.",
    withModel: "Rendering on <model> · <node>",
  },
  voice: {
    slot: "voice",
    kind: CAPABILITY_KIND_TEXT_TO_SPEECH,
    modality: "voice",
    emptyLabel: "no voice model on your fleet",
    emptyTitle: "No device on your account speaks yet",
    idleLine: "Write something and your fleet will say it.",
    withModel: "Speaking with <model> · <node>",
  },
  threeDimensional: {
    slot: "threeDimensional",
    kind: CAPABILITY_KIND_MODEL_3D_GENERATION,
    modality: "3d",
    emptyLabel: "no 3D model on your fleet",
    emptyTitle: "No device on your account lifts 3D yet",
    idleLine: "Pick a photo of an object and your fleet lifts it into a 3D model.",
    withModel: "Lifting on <model> · <node>",
  },
  speechToText: {
    slot: "transcription",
    kind: CAPABILITY_KIND_SPEECH_TO_TEXT,
    modality: "speechToText",
    emptyLabel: "no transcription model on your fleet",
    emptyTitle: "No device on your account listens yet",
    idleLine: "Record something and your fleet will write it down.",
    withModel: "Listening with <model> · <node>",
  },
};

/** The subline of the idle screen: what to do first, or where the work will run. */
export function idleSubline(values: StudioScreenValues, selected: { identifier: string; node: string } | null): string {
  if (selected === null) return "Choose a model above";
  return values.withModel.replace("<model>", shortModelName(selected.identifier)).replace("<node>", selected.node);
}
