import { describe, expect, it } from "vitest";
import { initialFixtures } from "./fixtures/index";
import { advanceDownload, advanceSetup, beginDownload, beginSetup, cancelDownload, removeModelFile } from "./setupProgress";

const fresh = () => {
  const fixtures = initialFixtures("desk");
  return { fixtures, device: fixtures.devices.get("desk")! };
};

describe("the stand-in's set-ups and downloads", () => {
  it("moves a set-up through its phases to a serving runner and capability", () => {
    const { fixtures, device } = fresh();
    beginSetup(device, "voice", "kokoro");
    const phases = [0, 1, 2, 3].map(() => advanceSetup(fixtures, device, "voice"));
    expect(phases).toEqual(["engine", "model", "starting", "ready"]);
    expect(device.runners.map((r) => `${r.modality} ${r.modelIdentifier}`)).toEqual(["chat qwen3:8b", "voice kokoro"]);
    expect(fixtures.capabilities.find((c) => c.identifier === "kokoro")!.state).toBe("serving");
  });

  it("downloads step by step, resumes a canceled job where it stopped, and lays the file on the disk", () => {
    const { device } = fresh();
    beginDownload(device, "video", "wan-5b");
    expect(advanceDownload(device, "video", "wan-5b")).toBe("files");
    const file = () => device.downloads.models.find((f) => f.fileName === "wan-5b.safetensors")!;
    expect(file()).toMatchObject({ state: "queued", receivedBytes: 0 });
    advanceDownload(device, "video", "wan-5b");
    advanceDownload(device, "video", "wan-5b");
    expect(file()).toMatchObject({ state: "downloading", receivedBytes: 5e9 });
    cancelDownload(device, "video", "wan-5b");
    expect(file().state).toBe("canceled");
    beginDownload(device, "video", "wan-5b");
    expect(device.downloads.downloadJobs.filter((j) => j.model === "wan-5b")).toMatchObject([{ phase: "files" }]);
    expect(file()).toMatchObject({ state: "queued", receivedBytes: 5e9 });
    advanceDownload(device, "video", "wan-5b");
    expect(advanceDownload(device, "video", "wan-5b")).toBe("completed");
    expect(device.models.ungrouped.find((f) => f.fileName === "wan-5b.safetensors")).toMatchObject({ modality: "video", servable: true });
  });

  it("removes a folder with the files inside it, and nothing for a name that matches no file", () => {
    const { device } = fresh();
    device.models.models.push({ modality: "chat", fileName: "llava/model.gguf", sizeBytes: 1 }, { modality: "chat", fileName: "llava-extra.gguf", sizeBytes: 1 });
    device.models.ungrouped.push({ modality: "chat", fileName: "llava/model.gguf", sizeBytes: 1, servable: true });
    expect(removeModelFile(device, "chat", "llava")).toBe(true);
    expect(device.models.models.map((f) => f.fileName)).toEqual(["qwen3-8b-q4_k_m.gguf", "kokoro-v1.onnx", "llava-extra.gguf"]);
    expect(device.models.ungrouped.map((f) => f.fileName)).toEqual(["qwen3-8b-q4_k_m.gguf"]);
    expect(removeModelFile(device, "voice", "llava")).toBe(false);
  });
});
