import { describe, expect, it } from "vitest";
import {
  agentDisplayName,
  backendLabel,
  capabilityKindLabel,
  capabilityKindOf,
  engineLabel,
  gradeColour,
  modalityLabel,
  modalityOrder,
  provenanceNote,
  qualityNoun,
  qualityWord,
  resultUnit,
  specialtyLabel,
  speedWord,
} from "./vocabulary";

type Table = [string, (value: string) => string, string, string][];

const cases: Table = [
  ["modalityLabel", modalityLabel, "speechToText", "Speech to text"],
  ["modalityLabel", modalityLabel, "3d", "3D"],
  ["modalityLabel", modalityLabel, "coding", "Code completion"],
  ["modalityLabel", modalityLabel, "telepathy", "telepathy"],
  ["modalityLabel", modalityLabel, "toString", "toString"],
  ["resultUnit", resultUnit, "speechToText", "/min of audio"],
  ["resultUnit", resultUnit, "voice", "/sentence"],
  ["resultUnit", resultUnit, "chat", ""],
  ["capabilityKindLabel", capabilityKindLabel, "CAPABILITY_KIND_TEXT_TO_SPEECH", "Voice"],
  ["capabilityKindLabel", capabilityKindLabel, "CAPABILITY_KIND_MODEL_3D_GENERATION", "3D"],
  ["capabilityKindLabel", capabilityKindLabel, "CAPABILITY_KIND_UNKNOWN", ""],
  ["capabilityKindOf", capabilityKindOf, "coding", "CAPABILITY_KIND_CHAT"],
  ["capabilityKindOf", capabilityKindOf, "voice", "CAPABILITY_KIND_TEXT_TO_SPEECH"],
  ["capabilityKindOf", capabilityKindOf, "speechToText", "CAPABILITY_KIND_SPEECH_TO_TEXT"],
  ["capabilityKindOf", capabilityKindOf, "Chat", ""],
  ["gradeColour", gradeColour, "green", "#34D399"],
  ["gradeColour", gradeColour, "grey", "#52525B"],
  ["gradeColour", gradeColour, "red", "#F87171"],
  ["gradeColour", gradeColour, "", "#F87171"],
  ["qualityWord", qualityWord, "frontier", "excellent"],
  ["qualityWord", qualityWord, "very good", "very good"],
  ["qualityWord", qualityWord, "legendary", ""],
  ["speedWord", speedWord, "blue", "very fast"],
  ["speedWord", speedWord, "red", "very slow"],
  ["speedWord", speedWord, "grey", ""],
  ["qualityNoun", qualityNoun, "speechToText", "transcription quality"],
  ["qualityNoun", qualityNoun, "embedding", "quality"],
  ["specialtyLabel", specialtyLabel, "coding", "code model"],
  ["specialtyLabel", specialtyLabel, "", ""],
  ["specialtyLabel", specialtyLabel, "vision", "vision"],
  ["provenanceNote", provenanceNote, "file", "described by its own file header · no download, no quality rating"],
  ["provenanceNote", provenanceNote, "catalog", ""],
  ["backendLabel", backendLabel, "rocm", "ROCm"],
  ["backendLabel", backendLabel, "opencl", "opencl"],
  ["engineLabel", engineLabel, "stablediffusioncpp", "stable-diffusion.cpp"],
  ["engineLabel", engineLabel, "vllm", "vllm"],
  ["agentDisplayName", agentDisplayName, "claude-code", "Claude Code"],
  ["agentDisplayName", agentDisplayName, "copilot", "GitHub Copilot"],
  ["agentDisplayName", agentDisplayName, "shell", "Terminal"],
  ["agentDisplayName", agentDisplayName, "aider", "aider"],
];

describe("vocabulary tables", () => {
  it.each(cases)("%s(%j)", (_name, fn, input, expected) => {
    expect(fn(input)).toBe(expected);
  });

  it("lists modalities in the one order every screen uses", () => {
    expect([...modalityOrder]).toEqual(["chat", "coding", "image", "video", "3d", "music", "voice", "speechToText"]);
  });
});
