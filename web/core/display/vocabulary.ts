// The words the daemon's enumeration values are shown as. Every screen reads these tables so a
// value is never named two ways; unknown values pass through or become empty as each one says.

export const modalityOrder = [
  "chat",
  "coding",
  "image",
  "video",
  "3d",
  "music",
  "voice",
  "speechToText",
] as const;

export type Modality = (typeof modalityOrder)[number];

function lookup(table: Record<string, string>, value: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(table, value) ? table[value] : undefined;
}

function passThrough(table: Record<string, string>) {
  return (value: string): string => lookup(table, value) ?? value;
}

function orEmpty(table: Record<string, string>) {
  return (value: string): string => lookup(table, value) ?? "";
}

export const modalityLabel = passThrough({
  chat: "Chat",
  coding: "Code completion",
  image: "Images",
  video: "Video",
  "3d": "3D",
  music: "Music",
  voice: "Voice",
  speechToText: "Speech to text",
});

export const resultUnit = orEmpty({
  image: "/image",
  video: "/clip",
  "3d": "/model",
  music: "/song",
  voice: "/sentence",
  speechToText: "/min of audio",
});

export const capabilityKindLabel = orEmpty({
  CAPABILITY_KIND_CHAT: "Chat",
  CAPABILITY_KIND_IMAGE_GENERATION: "Images",
  CAPABILITY_KIND_VIDEO_GENERATION: "Video",
  CAPABILITY_KIND_MODEL_3D_GENERATION: "3D",
  CAPABILITY_KIND_MUSIC_GENERATION: "Music",
  CAPABILITY_KIND_SPEECH_TO_TEXT: "Speech to text",
  CAPABILITY_KIND_TEXT_TO_SPEECH: "Voice",
});

export const capabilityKindOf = orEmpty({
  chat: "CAPABILITY_KIND_CHAT",
  coding: "CAPABILITY_KIND_CHAT",
  image: "CAPABILITY_KIND_IMAGE_GENERATION",
  video: "CAPABILITY_KIND_VIDEO_GENERATION",
  "3d": "CAPABILITY_KIND_MODEL_3D_GENERATION",
  music: "CAPABILITY_KIND_MUSIC_GENERATION",
  voice: "CAPABILITY_KIND_TEXT_TO_SPEECH",
  speechToText: "CAPABILITY_KIND_SPEECH_TO_TEXT",
});

// Grade colours are fixed: they mean the same in the light and the dark theme.
const gradeColours: Record<string, string> = {
  blue: "#60A5FA",
  green: "#34D399",
  orange: "#FBBF24",
  grey: "#52525B",
};

export function gradeColour(colour: string): string {
  return lookup(gradeColours, colour) ?? "#F87171";
}

export const qualityWord = orEmpty({
  basic: "basic",
  good: "good",
  "very good": "very good",
  frontier: "excellent",
});

export const speedWord = orEmpty({
  blue: "very fast",
  green: "fast",
  orange: "slow",
  red: "very slow",
});

const qualityNouns: Record<string, string> = {
  chat: "answer quality",
  coding: "completion quality",
  image: "image quality",
  video: "clip quality",
  "3d": "model quality",
  music: "song quality",
  speechToText: "transcription quality",
  voice: "voice quality",
};

export function qualityNoun(modality: string): string {
  return lookup(qualityNouns, modality) ?? "quality";
}

export const specialtyLabel = passThrough({ coding: "code model" });

export const provenanceNote = orEmpty({
  receipt: "no longer in the catalog · described by its install receipt · still yours, still starts",
  file: "described by its own file header · no download, no quality rating",
});

export const backendLabel = passThrough({
  cuda: "CUDA",
  rocm: "ROCm",
  sycl: "SYCL",
  vulkan: "Vulkan",
  metal: "Metal",
  cpu: "CPU",
});

export const engineLabel = passThrough({
  ollama: "Ollama",
  llamacpp: "llama.cpp",
  whispercpp: "whisper.cpp",
  stablediffusioncpp: "stable-diffusion.cpp",
  trelliscpp: "trellis.cpp",
  acestepcpp: "ace-step.cpp",
  sherpaonnx: "sherpa-onnx",
});

export const agentDisplayName = passThrough({
  "claude-code": "Claude Code",
  codex: "Codex",
  opencode: "OpenCode",
  pi: "Pi",
  hermes: "Hermes",
  openclaw: "OpenClaw",
  continue: "Continue",
  copilot: "GitHub Copilot",
  shell: "Terminal",
});
