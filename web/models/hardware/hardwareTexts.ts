// What the hardware page says of the engine builds and which cards serve.
import { backendLabel, modalityLabel, modalityOrder } from "@/core/display/vocabulary";
import type { GraphicsReport } from "@/core/records/setup";
import type { GpuSample } from "@/core/records/telemetry";

export interface EngineBuildRow {
  modality: string;
  label: string;
  build: string;
  /** The native build's label when it would be faster than the selected one; else empty. */
  fasterBuild: string;
}

export function nativeBackendOf(report: GraphicsReport, modality: string): string {
  return report.nativeBackends[modality] || (modality === "voice" ? "cpu" : report.nativeBackend);
}

export function engineBuildRows(report: GraphicsReport): EngineBuildRow[] {
  return modalityOrder
    .filter((modality) => (report.selectedBackends[modality] ?? "") !== "")
    .map((modality) => {
      const selected = report.selectedBackends[modality]!;
      const native = nativeBackendOf(report, modality);
      return {
        modality,
        label: modalityLabel(modality),
        build: backendLabel(selected),
        fasterBuild: native !== "" && native !== selected ? backendLabel(native) : "",
      };
    });
}

export type SelectionChange = { indices: number[] } | { error: string };

/** The selection after including or excluding a card: every card selected is the empty list. */
export function toggledSelection(gpus: readonly GpuSample[], index: number): SelectionChange {
  const selected = new Set(gpus.filter((gpu) => gpu.selected).map((gpu) => gpu.index));
  if (selected.has(index)) selected.delete(index);
  else selected.add(index);
  if (selected.size === 0) return { error: "at least one GPU must stay included" };
  if (gpus.every((gpu) => selected.has(gpu.index))) return { indices: [] };
  return { indices: [...selected].sort((a, b) => a - b) };
}
