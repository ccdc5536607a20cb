// Synthetic fleets for the rendering benchmark: a directory of many models on many devices, and a
// disk with many files.
import type { InstalledFile, ModelGroup, UngroupedFile } from "@/core/records/downloads";
import { decodeGatewayModel, type ModelDirectory } from "@/core/records/gateway";
import { modalityOrder } from "@/core/display/vocabulary";

const states = ["serving", "serving", "loading", "installed", "available"];
const agents = ["claude-code", "codex", "opencode", "pi", "hermes", "openclaw", "continue", "copilot"];

export function bigDirectory(rows: number, devices: number): ModelDirectory {
  return {
    gateway: { openAiBaseUrl: "http://127.0.0.1:36121/v1", anthropicBaseUrl: "http://127.0.0.1:36121" },
    models: Array.from({ length: rows }, (_, i) => {
      const device = `device-${String(i % devices).padStart(2, "0")}`;
      return decodeGatewayModel({
        name: `${device}/model-${String(i).padStart(4, "0")}`,
        node: device,
        computer: device,
        runtime: i % 3 === 0 ? "ollama" : "llama-server",
        state: states[i % states.length],
        online: i % 7 !== 0,
        cloud: i % 11 === 0,
        worksWith: agents.slice(0, i % (agents.length + 1)),
      });
    }),
  };
}

export function bigDisk(files: number): { models: InstalledFile[]; groups: ModelGroup[]; ungrouped: UngroupedFile[] } {
  const ungrouped = Array.from({ length: files }, (_, i) => ({
    modality: modalityOrder[i % modalityOrder.length]!,
    fileName: i % 5 === 0 ? `folder-${i}/part-${i}.gguf` : `file-${String(i).padStart(4, "0")}.gguf`,
    sizeBytes: 1e9 + i * 1e6,
    servable: i % 2 === 0,
  }));
  const groups = Array.from({ length: 40 }, (_, i) => ({
    modality: modalityOrder[i % modalityOrder.length]!,
    identifier: `group-${i}`,
    name: `Group ${i}`,
    fileNames: [`g${i}-a`, `g${i}-b`],
    sizeBytes: 2e9,
    complete: i % 4 !== 0,
  }));
  return { models: ungrouped.map(({ modality, fileName, sizeBytes }) => ({ modality, fileName, sizeBytes })), groups, ungrouped };
}
