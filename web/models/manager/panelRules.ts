// The management panel's rules: which cards a click leaves selected, how the files on a device's
// disk are listed, and the words of its update row.
import type { InstalledFile, InstalledModels } from "@/core/records/downloads";
import type { FleetNode, NodeUpdate } from "@/core/records/status";
import type { GpuSample } from "@/core/records/telemetry";
import { removalName } from "@/models/setup/setupTexts";

export type GpuSelection = { indices: number[] } | { refusal: string };

/** The selection after a click on one card; the empty list means every card. */
export function nextGpuSelection(gpus: GpuSample[], clicked: GpuSample): GpuSelection {
  const selected = gpus.filter((gpu) => gpu.selected).map((gpu) => gpu.index);
  const next = clicked.selected ? selected.filter((index) => index !== clicked.index) : [...selected, clicked.index];
  if (next.length === 0) return { refusal: "at least one GPU must stay selected" };
  if (gpus.every((gpu) => next.includes(gpu.index))) return { indices: [] };
  return { indices: [...new Set(next)].sort((a, b) => a - b) };
}

/** One removable entry of the files outside catalog groups: a file, or a folder with its files. */
export interface DiskEntry {
  modality: string;
  name: string;
  sizeBytes: number;
}

/** Loose files (every file when the device names no groups), merged per modality and folder. */
export function looseDiskEntries(inventory: InstalledModels): DiskEntry[] {
  const files: InstalledFile[] = inventory.groups.length > 0 ? inventory.ungrouped : inventory.models;
  const merged = new Map<string, DiskEntry>();
  for (const file of files) {
    const name = removalName(file.fileName);
    const key = `${file.modality}\u0000${name}`;
    const entry = merged.get(key);
    if (entry) entry.sizeBytes += file.sizeBytes;
    else merged.set(key, { modality: file.modality, name, sizeBytes: file.sizeBytes });
  }
  return [...merged.values()];
}

/** The update row's text and whether it warns. */
export function updateRowText(node: FleetNode): { text: string; warns: boolean } {
  const version = node.daemonVersion === "" ? "daemon version unknown" : `daemon v${node.daemonVersion}`;
  if (node.updateRequired) return { text: `${version} · below the fleet's minimum — it updates itself as soon as it can`, warns: true };
  if (node.updateAvailable) return { text: `${version} · a newer release is published`, warns: false };
  return { text: version, warns: false };
}

/** What an "Update now" answer means for the device. */
export function updateSummary(update: NodeUpdate): string {
  if (!update.available) return "already on the newest published release";
  const release = update.latest === "" ? "the newest release" : `v${update.latest}`;
  return update.requested
    ? `the app there installs ${release} and relaunches — when it next opens, if it is quit`
    : `installing ${release} — it restarts on its own`;
}
