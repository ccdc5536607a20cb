// One slot per media kind, the results generated in this window (lost on reload), and the
// generations the daemon keeps. Runs live here so that a result lands when the user has left.

import { apiDeleteGeneration, apiListGenerations, apiTranscribe } from "@/core/api/conversations";
import { errorMessageOr } from "@/core/display/errors";
import { overlayAddressOf } from "@/core/display/names";
import { freshStudioWork } from "./freshStudioWork";
import { runGeneration, updateSlot, type GenerationKind } from "./generation";
import { requestSequence } from "../sequence";
import type { StudioSlice } from "./studioTypes";
import type { SliceCreator } from "../types";
import { unreachableOnOverlay } from "../unreachableOnOverlay";

const sendingPrompt = (node: string) => `sending the prompt to ${node}…`;

const kinds = {
  image: { slot: "image", what: "Image", sending: sendingPrompt, started: (n) => `${n} is rendering — this can take a few minutes` },
  video: { slot: "video", what: "Video", sending: sendingPrompt, started: (n) => `${n} is rendering the clip — this can take a while` },
  music: {
    slot: "music",
    what: "Music",
    sending: (n) => `sending the song to ${n}…`,
    started: (n) => `${n} is composing and rendering — a song takes a while`,
  },
  speech: { slot: "voice", what: "Speech", sending: (n) => `sending the text to ${n}…`, started: (n) => `${n} is speaking…` },
  threeDimensional: {
    slot: "threeDimensional",
    what: "3D model",
    sending: (n) => `sending the image to ${n}…`,
    started: (n) => `${n} is lifting the image into 3D — minutes, not seconds`,
  },
} satisfies Record<string, GenerationKind>;

export const studioSlice: SliceCreator<StudioSlice> = (set, get, deps) => {
  const listings = requestSequence();
  const run = (kind: GenerationKind, fields: Parameters<typeof runGeneration>[4]) => runGeneration(set, get, deps, kind, fields);
  return {
    ...freshStudioWork(),
    imageQuality: "balanced",
    videoQuality: "balanced",
    storedGenerations: [],
    generationsDirectory: "",
    generationsError: null,

    setImageQuality: (quality) => set({ imageQuality: quality }),
    setVideoQuality: (quality) => set({ videoQuality: quality }),

    refreshGenerations: async () => {
      const ticket = listings.next();
      try {
        const stored = await apiListGenerations();
        if (listings.isCurrent(ticket)) {
          set({ generationsDirectory: stored.directory, storedGenerations: stored.generations, generationsError: null });
        }
      } catch (error) {
        if (listings.isCurrent(ticket)) set({ generationsError: errorMessageOr(error, "could not list past generations") });
      }
    },

    deleteGeneration: async (identifier) => {
      try {
        await apiDeleteGeneration(identifier);
      } catch (error) {
        set({ generationsError: errorMessageOr(error, "could not delete this generation") });
        return;
      }
      // A listing still on its way may hold the deleted generation.
      listings.invalidate();
      set({ storedGenerations: get().storedGenerations.filter((g) => g.identifier !== identifier), generationsError: null });
    },

    generateImage: async (prompt) => {
      const files = await run(kinds.image, { prompt, quality: get().imageQuality });
      set({ generatedImages: [...files.map((file) => ({ prompt, file })), ...get().generatedImages] });
    },

    generateVideo: async (prompt) => {
      const files = await run(kinds.video, { prompt, quality: get().videoQuality });
      if (files.length === 0) return;
      const frames = [...files].sort((a, b) => a.artifact.index - b.artifact.index);
      set({ generatedClips: [{ prompt, files: frames }, ...get().generatedClips] });
    },

    generateMusic: async (prompt, lyrics) => {
      const files = await run(kinds.music, { prompt, lyrics });
      set({ generatedTracks: [...files.map((file) => ({ prompt, lyrics, file })), ...get().generatedTracks] });
    },

    generateSpeech: async (text, voice) => {
      const files = await run(kinds.speech, { prompt: text, voice });
      set({ generatedSpeech: [...files.map((file) => ({ prompt: text, voice, file })), ...get().generatedSpeech] });
    },

    generateThreeDimensional: async (imageBase64, mediaType, name, previewUrl) => {
      const files = await run(kinds.threeDimensional, { prompt: name, inputImageBase64: imageBase64, inputImageMediaType: mediaType });
      const models = files.map((file) => ({ prompt: name, inputImageUrl: previewUrl, file }));
      set({ generatedModels: [...models, ...get().generatedModels] });
    },

    transcribe: async (audioBase64, mediaType, label) => {
      const selected = get().transcription.selected;
      if (!selected) return;
      const nodeAddress = overlayAddressOf(get(), selected);
      if (nodeAddress === null) {
        updateSlot(set, get, "transcription", { error: unreachableOnOverlay(selected.node) });
        return;
      }
      updateSlot(set, get, "transcription", { generating: true, error: null, status: `${selected.node} is listening…` });
      try {
        const text = await apiTranscribe(selected.node, nodeAddress, selected.identifier, audioBase64, mediaType);
        const shown = text.trim() === "" ? "(nothing recognized)" : text;
        set({ transcriptions: [{ sourceLabel: label, text: shown }, ...get().transcriptions] });
      } catch (error) {
        updateSlot(set, get, "transcription", { error: errorMessageOr(error, "the transcription failed") });
      }
      updateSlot(set, get, "transcription", { generating: false, status: null });
    },
  };
};
