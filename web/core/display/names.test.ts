import { describe, expect, it } from "vitest";
import {
  engineFallbackNote,
  engineOfferLine,
  gradeLine,
  modelBaseName,
  optionModelName,
  optionProvenanceNote,
  overlayAddressOf,
  shortGpuName,
  shortModelName,
} from "./names";

describe("gradeLine", () => {
  it.each([
    ["chat", "frontier", "green", "answer quality excellent · fast"],
    ["chat", "mythic", "green", "fast"],
    ["image", "good", "", "image quality good"],
    ["coding", "basic", "purple", "completion quality basic"],
    ["chat", "", "", ""],
    ["embedding", "good", "orange", "quality good · slow"],
  ])("%s %s %s", (modality, tier, speed, expected) => {
    expect(gradeLine(modality, tier, speed)).toBe(expected);
  });
});

describe("model names", () => {
  it.each([
    [{ name: "qwen-class-3", modelName: "qwen3:8b" }, "qwen class"],
    [{ name: "llama-class", modelName: "llama3.3:70b" }, "llama class"],
    [{ name: "phi-classic-2", modelName: "phi4" }, "phi-classic"],
    [{ name: "mistral-12", modelName: "mistral:12b" }, "mistral"],
    [{ name: "mistral-12", modelName: "" }, ""],
  ])("modelBaseName(%j)", (option, expected) => {
    expect(modelBaseName(option)).toBe(expected);
  });

  it("optionModelName prefers the model name and falls back to the option name", () => {
    expect(optionModelName({ name: "gemma-4", modelName: "" })).toBe("gemma-4");
    expect(optionModelName({ name: "gemma-4", modelName: "gemma3:4b" })).toBe("gemma3:4b");
  });

  it("optionProvenanceNote reads the option's describedBy", () => {
    expect(optionProvenanceNote({ describedBy: "receipt" })).toMatch(/^no longer in the catalog/);
    expect(optionProvenanceNote({ describedBy: "" })).toBe("");
  });

  it.each([
    ["library/qwen3:8b", "qwen3:8b"],
    ["a/b/c", "b/c"],
    ["plain", "plain"],
  ])("shortModelName(%j)", (identifier, expected) => {
    expect(shortModelName(identifier)).toBe(expected);
  });
});

describe("shortGpuName", () => {
  it.each([
    ["NVIDIA GeForce RTX 4090", "RTX 4090"],
    ["NVIDIA RTX A6000", "RTX A6000"],
    ["AMD Radeon RX 7900 XTX", "RX 7900 XTX"],
    ["AMD Radeon", "Radeon"],
    ["Apple M3 Max (unified memory)", "Apple M3 Max"],
    ["NVIDIA ", "NVIDIA "],
    ["Intel Arc A770", "Intel Arc A770"],
  ])("%j → %j", (name, expected) => {
    expect(shortGpuName(name)).toBe(expected);
  });
});

describe("engine offers", () => {
  const base = { engine: "llamacpp", version: "b5200", backend: "cuda", variant: "", nativeBackend: "", fallbackReason: "" };

  it.each([
    [base, "llama.cpp b5200 · CUDA build"],
    [{ ...base, variant: "cu12" }, "llama.cpp b5200 · CUDA build (cu12)"],
    [{ ...base, backend: "cpu", variant: "avx2" }, "llama.cpp b5200 · CPU build"],
    [{ ...base, version: "", engine: "futurecpp", backend: "npu" }, "futurecpp · npu build"],
  ])("engineOfferLine %#", (offer, expected) => {
    expect(engineOfferLine(offer)).toBe(expected);
  });

  it.each([
    [{ ...base, nativeBackend: "rocm", fallbackReason: "unpublished" }, "no ROCm build of llama.cpp yet"],
    [{ ...base, nativeBackend: "vulkan", fallbackReason: "driver too old" }, "Vulkan would be faster on this machine"],
    [{ ...base, nativeBackend: "rocm", fallbackReason: "" }, ""],
    [{ ...base, nativeBackend: "", fallbackReason: "unpublished" }, ""],
  ])("engineFallbackNote %#", (offer, expected) => {
    expect(engineFallbackNote(offer)).toBe(expected);
  });
});

describe("overlayAddressOf", () => {
  const state = {
    nodes: [
      { hostname: "studio", overlayAddress: "100.64.0.7" },
      { hostname: "laptop", overlayAddress: "" },
    ],
  };

  it.each([
    ["studio", "100.64.0.7"],
    ["laptop", null],
    ["gone", null],
  ])("%s", (node, expected) => {
    expect(overlayAddressOf(state, { node })).toBe(expected);
  });
});
