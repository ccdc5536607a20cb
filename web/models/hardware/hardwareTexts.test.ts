import { describe, expect, it } from "vitest";
import { decodeGraphicsReport } from "@/core/records/setup";
import { decodeGpuSample } from "@/core/records/telemetry";
import { engineBuildRows, toggledSelection } from "./hardwareTexts";

describe("engine builds", () => {
  it("mark a build below the native one, in the order of the modalities", () => {
    const report = decodeGraphicsReport({
      nativeBackend: "cuda",
      selectedBackends: { voice: "cpu", image: "vulkan", chat: "cuda", music: "" },
      nativeBackends: { chat: "cuda" },
    });
    expect(engineBuildRows(report).map((r) => [r.label, r.build, r.fasterBuild])).toEqual([
      ["Chat", "CUDA", ""],
      ["Images", "Vulkan", "CUDA"],
      ["Voice", "CPU", ""],
    ]);
  });

  it("mark nothing when the machine names no native build", () => {
    const report = decodeGraphicsReport({ selectedBackends: { chat: "vulkan" } });
    expect(engineBuildRows(report)[0]!.fasterBuild).toBe("");
  });
});

describe("including and excluding cards", () => {
  const gpus = (...selected: boolean[]) => selected.map((s, index) => decodeGpuSample({ index, selected: s }));
  it.each([
    ["excluding the second of two", gpus(true, true), 1, { indices: [0] }],
    ["excluding the last included", gpus(true, false), 0, { error: "at least one GPU must stay included" }],
    ["including the last excluded selects every card", gpus(true, false), 1, { indices: [] }],
    ["including one of three keeps them sorted", gpus(false, false, true), 0, { indices: [0, 2] }],
  ])("%s", (_, cards, index, change) => {
    expect(toggledSelection(cards, index)).toEqual(change);
  });
});
