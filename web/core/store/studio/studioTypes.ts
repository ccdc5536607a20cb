// The studio slice's state and actions, apart from their implementation so that the store's whole
// state can be named without reaching the slice.

import type { StoredGeneration } from "@/core/records/conversations";
import type { GeneratedFile } from "../artifactFiles";
import type { StudioSlot } from "./studioSlot";

/** The lists of results generated in this window. */
export type ResultList =
  | "generatedImages"
  | "generatedClips"
  | "generatedModels"
  | "generatedTracks"
  | "generatedSpeech"
  | "transcriptions";

export type Quality = "fast" | "balanced" | "best";

export interface GeneratedImage {
  prompt: string;
  file: GeneratedFile;
}
export interface GeneratedClip {
  prompt: string;
  files: GeneratedFile[];
}
export interface GeneratedModel {
  prompt: string;
  inputImageUrl: string;
  file: GeneratedFile;
}
export interface GeneratedTrack {
  prompt: string;
  lyrics: string;
  file: GeneratedFile;
}
export interface GeneratedSpeech {
  prompt: string;
  voice: string;
  file: GeneratedFile;
}
export interface Transcription {
  sourceLabel: string;
  text: string;
}

export interface StudioSlice {
  image: StudioSlot;
  video: StudioSlot;
  threeDimensional: StudioSlot;
  music: StudioSlot;
  voice: StudioSlot;
  transcription: StudioSlot;
  imageQuality: Quality;
  videoQuality: Quality;
  /** Newest first, as every list below. */
  generatedImages: GeneratedImage[];
  generatedClips: GeneratedClip[];
  generatedModels: GeneratedModel[];
  generatedTracks: GeneratedTrack[];
  generatedSpeech: GeneratedSpeech[];
  transcriptions: Transcription[];
  storedGenerations: StoredGeneration[];
  generationsDirectory: string;
  generationsError: string | null;
  setImageQuality: (quality: Quality) => void;
  setVideoQuality: (quality: Quality) => void;
  refreshGenerations: () => Promise<void>;
  deleteGeneration: (identifier: string) => Promise<void>;
  generateImage: (prompt: string) => Promise<void>;
  generateVideo: (prompt: string) => Promise<void>;
  generateMusic: (prompt: string, lyrics: string) => Promise<void>;
  generateSpeech: (text: string, voice: string) => Promise<void>;
  generateThreeDimensional: (imageBase64: string, mediaType: string, name: string, previewUrl: string) => Promise<void>;
  transcribe: (audioBase64: string, mediaType: string, label: string) => Promise<void>;
}
