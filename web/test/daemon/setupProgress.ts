// Set-ups and downloads of the stand-in's devices, moved on one step at a time by the tests that
// follow them (the real daemon moves them by itself). A set-up goes engine 0% → engine 50% →
// model → starting → ready and then serves; a download job goes engine → files (queued, then
// half, then whole) → completed, after which its files lie on the disk.
import type { DownloadJob, FileDownload } from "@/core/records/downloads";
import type { SetupProgress } from "@/core/records/setup";
import type { DeviceFixture } from "./fixtures/devices";
import type { Fixtures } from "./fixtures/index";

export interface CatalogModel {
  name: string;
  fileName: string;
  bytes: number;
}

/** What the device's catalog says of a model; an unknown one is a small file of its own name. */
export function catalogModel(device: DeviceFixture, model: string): CatalogModel | undefined {
  const hardware = device.setup.hardware;
  const chat = [...hardware.chatOptions, ...hardware.codingOptions].find((o) => o.ollamaTag === model);
  if (chat) return { name: chat.name, fileName: chat.ggufFileName || `${model.replace(/[:/]/g, "-")}.gguf`, bytes: chat.ggufGigabytes * 1e9 };
  const media = [
    ...hardware.imageOptions,
    ...hardware.videoOptions,
    ...hardware.threeDimensionalOptions,
    ...hardware.musicOptions,
    ...hardware.voiceOptions,
    ...hardware.speechToTextOptions,
  ].find((o) => o.identifier === model);
  return media ? { name: media.name, fileName: `${model}.safetensors`, bytes: (media.downloadGigabytes || media.fileGigabytes) * 1e9 } : undefined;
}

const progress = (phase: string, fields: Partial<SetupProgress> = {}): SetupProgress => ({
  phase,
  enginePercent: 0,
  modelFileName: "",
  failureReason: "",
  downloadOnly: false,
  ...fields,
});

/** Remembered per device and modality: the model a set-up runs for. */
const setupModels = new WeakMap<DeviceFixture, Map<string, string>>();

export function beginSetup(device: DeviceFixture, modality: string, model: string): void {
  const models = setupModels.get(device) ?? new Map<string, string>();
  setupModels.set(device, models);
  models.set(modality, model);
  device.downloads.setups[modality] = progress("engine");
}

/** Puts the device's first file into the disk lists, or grows the one that is there. */
function lay(device: DeviceFixture, modality: string, fileName: string, sizeBytes: number): void {
  if (device.models.models.some((f) => f.modality === modality && f.fileName === fileName)) return;
  device.models.models.push({ modality, fileName, sizeBytes });
  device.models.ungrouped.push({ modality, fileName, sizeBytes, servable: true });
}

/** Moves the set-up of a modality one step on; the phase it reached. */
export function advanceSetup(fixtures: Fixtures, device: DeviceFixture, modality: string): string {
  const current = device.downloads.setups[modality];
  if (!current) return "";
  const model = setupModels.get(device)?.get(modality) ?? "";
  const entry = catalogModel(device, model) ?? { name: model, fileName: model, bytes: 1e9 };
  switch (current.phase) {
    case "engine":
      device.downloads.setups[modality] =
        current.enginePercent < 50 ? progress("engine", { enginePercent: 50 }) : progress("model", { enginePercent: 100, modelFileName: entry.fileName });
      if (current.enginePercent >= 50) {
        device.downloads.models.push({ modality, fileName: entry.fileName, state: "downloading", totalBytes: entry.bytes, receivedBytes: entry.bytes / 2, failureReason: "" });
      }
      break;
    case "model":
      device.downloads.models = device.downloads.models.filter((f) => !(f.modality === modality && f.fileName === entry.fileName));
      lay(device, modality, entry.fileName, entry.bytes);
      device.downloads.setups[modality] = progress("starting", { enginePercent: 100, modelFileName: entry.fileName });
      break;
    case "starting": {
      device.downloads.setups[modality] = progress("ready", { enginePercent: 100, modelFileName: entry.fileName });
      device.runners = [
        ...device.runners.filter((r) => r.modality !== modality),
        {
          modality,
          engineName: "engine",
          modelFileName: entry.fileName,
          modelIdentifier: model,
          status: { name: modality, state: "healthy", port: 41000, restarts: 0, failureReason: "", lastUsedAt: null, inFlight: 0 },
        },
      ];
      const capability = fixtures.capabilities.find((c) => c.node === device.node.hostname && c.identifier === model);
      if (capability) capability.state = "serving";
      break;
    }
  }
  return device.downloads.setups[modality]!.phase;
}

export function failSetup(device: DeviceFixture, modality: string, reason: string): void {
  device.downloads.setups[modality] = progress("failed", { failureReason: reason });
}

function jobOf(device: DeviceFixture, modality: string, model: string): DownloadJob | undefined {
  return device.downloads.downloadJobs.find((j) => j.modality === modality && j.model === model);
}

const filesOf = (device: DeviceFixture, job: DownloadJob): FileDownload[] =>
  device.downloads.models.filter((f) => f.modality === job.modality && job.fileNames.includes(f.fileName));

/** Starts a download, or resumes a canceled or failed one where it stopped. */
export function beginDownload(device: DeviceFixture, modality: string, model: string): void {
  const known = jobOf(device, modality, model);
  if (known) {
    if (known.phase === "canceled" || known.phase === "failed") {
      known.phase = known.enginePercent >= 100 ? "files" : "engine";
      known.failureReason = "";
      for (const file of filesOf(device, known)) file.state = "queued";
    }
    return;
  }
  const entry = catalogModel(device, model);
  device.downloads.downloadJobs.push({
    modality,
    model,
    displayName: entry?.name ?? model,
    phase: "engine",
    enginePercent: 0,
    fileNames: entry ? [entry.fileName] : [],
    failureReason: "",
  });
}

/** Moves a download job one step on; the phase it reached. */
export function advanceDownload(device: DeviceFixture, modality: string, model: string): string {
  const job = jobOf(device, modality, model);
  if (!job) return "";
  const entry = catalogModel(device, model) ?? { name: model, fileName: model, bytes: 1e9 };
  if (job.phase === "engine") {
    if (job.enginePercent < 100) {
      job.enginePercent = 100;
      job.phase = "files";
      job.fileNames = [entry.fileName];
      if (filesOf(device, job).length === 0) {
        device.downloads.models.push({ modality, fileName: entry.fileName, state: "queued", totalBytes: entry.bytes, receivedBytes: 0, failureReason: "" });
      }
    }
  } else if (job.phase === "files") {
    for (const file of filesOf(device, job)) {
      if (file.state === "queued") file.state = "downloading";
      else if (file.receivedBytes < file.totalBytes / 2) file.receivedBytes = file.totalBytes / 2;
      else {
        file.receivedBytes = file.totalBytes;
        file.state = "completed";
      }
    }
    if (filesOf(device, job).every((file) => file.state === "completed")) {
      job.phase = "completed";
      for (const file of filesOf(device, job)) lay(device, modality, file.fileName, file.totalBytes);
    }
  }
  return job.phase;
}

/** A cancel keeps what arrived, so that a later download resumes. */
export function cancelDownload(device: DeviceFixture, modality: string, model: string): boolean {
  const job = jobOf(device, modality, model);
  if (!job) return false;
  job.phase = "canceled";
  for (const file of filesOf(device, job)) if (file.state !== "completed") file.state = "canceled";
  return true;
}

/** Removes a file, or a folder with every file inside it; false when nothing matched. */
export function removeModelFile(device: DeviceFixture, modality: string, name: string): boolean {
  const matches = (file: { modality: string; fileName: string }) =>
    file.modality === modality && (file.fileName === name || file.fileName.startsWith(`${name}/`));
  if (!device.models.models.some(matches)) return false;
  device.models.models = device.models.models.filter((file) => !matches(file));
  device.models.ungrouped = device.models.ungrouped.filter((file) => !matches(file));
  return true;
}
