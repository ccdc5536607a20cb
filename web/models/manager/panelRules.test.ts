import { describe, expect, it } from "vitest";
import { decodeInstalledModels } from "@/core/records/downloads";
import { decodeFleetNode, decodeNodeUpdate } from "@/core/records/status";
import { decodeGpuSample } from "@/core/records/telemetry";
import { looseDiskEntries, nextGpuSelection, updateRowText, updateSummary } from "./panelRules";

const cards = (...selected: boolean[]) => selected.map((on, index) => decodeGpuSample({ index, name: `card ${index}`, selected: on }));

describe("choosing graphics cards", () => {
  it.each([
    ["excluding one of two", cards(true, true), 0, { indices: [1] }],
    ["excluding the last selected one", cards(false, true), 1, { refusal: "at least one GPU must stay selected" }],
    ["including the only missing one selects every card", cards(true, false), 1, { indices: [] }],
    ["including one of three", cards(false, false, true), 0, { indices: [0, 2] }],
    ["excluding from three, sorted", cards(true, true, true), 1, { indices: [0, 2] }],
  ])("%s", (_name, gpus, clicked, result) => {
    expect(nextGpuSelection(gpus, gpus[clicked]!)).toEqual(result);
  });
});

describe("files on another device's disk", () => {
  it("merges files outside groups per modality and folder, sizes added", () => {
    const inventory = decodeInstalledModels({
      groups: [{ modality: "image", identifier: "flux", fileNames: ["f"] }],
      ungrouped: [
        { modality: "chat", fileName: "big/part-1.gguf", sizeBytes: 3 },
        { modality: "chat", fileName: "single.gguf", sizeBytes: 1 },
        { modality: "chat", fileName: "big/part-2.gguf", sizeBytes: 4 },
        { modality: "coding", fileName: "big/part-1.gguf", sizeBytes: 2 },
      ],
      models: [{ modality: "image", fileName: "f", sizeBytes: 9 }],
    });
    expect(looseDiskEntries(inventory)).toEqual([
      { modality: "chat", name: "big", sizeBytes: 7 },
      { modality: "chat", name: "single.gguf", sizeBytes: 1 },
      { modality: "coding", name: "big", sizeBytes: 2 },
    ]);
  });

  it("lists every file when the device names no groups", () => {
    const inventory = decodeInstalledModels({ models: [{ modality: "voice", fileName: "v/a.onnx", sizeBytes: 1 }, { modality: "voice", fileName: "v/b", sizeBytes: 2 }] });
    expect(looseDiskEntries(inventory)).toEqual([{ modality: "voice", name: "v", sizeBytes: 3 }]);
  });
});

describe("the update row", () => {
  it.each([
    [{ daemonVersion: "1.3.2", updateAvailable: true }, "daemon v1.3.2 · a newer release is published", false],
    [{ daemonVersion: "", updateRequired: true, updateAvailable: true }, "daemon version unknown · below the fleet's minimum — it updates itself as soon as it can", true],
    [{ daemonVersion: "1.4.0" }, "daemon v1.4.0", false],
  ])("%j reads %j", (fields, text, warns) => {
    expect(updateRowText(decodeFleetNode({ hostname: "studio", ...fields }))).toEqual({ text, warns });
  });

  it.each([
    [{ available: false }, "already on the newest published release"],
    [{ available: true, latest: "1.4.0", requested: true }, "the app there installs v1.4.0 and relaunches — when it next opens, if it is quit"],
    [{ available: true, latest: "" }, "installing the newest release — it restarts on its own"],
  ])("the answer %j reads %j", (fields, text) => {
    expect(updateSummary(decodeNodeUpdate(fields))).toBe(text);
  });
});
