// The GPU status bar's figures, combined over the cards that serve models.
import type { GpuSample } from "@/core/records/telemetry";

export interface GpuFigures {
  /** Mean utilisation in percent. */
  core: number;
  usedGigabytes: number;
  totalGigabytes: number;
  /** used / total; 0 without a known total. */
  fraction: number;
  /** Summed power, or null when no card reports it; likewise the highest fan speed and temperature. */
  powerWatts: number | null;
  fanPercent: number | null;
  temperatureCelsius: number | null;
}

const sum = (values: number[]) => values.reduce((total, value) => total + value, 0);
const reported = (values: (number | null)[]) => values.filter((value): value is number => value !== null);
const sumOrNull = (values: number[]) => (values.length === 0 ? null : sum(values));
const maxOrNull = (values: number[]) => (values.length === 0 ? null : Math.max(...values));

/** Null when no card is selected (the bar then hides rather than show zeros). */
export function gpuFigures(gpus: readonly GpuSample[]): GpuFigures | null {
  const cards = gpus.filter((gpu) => gpu.selected);
  if (cards.length === 0) return null;
  const used = sum(cards.map((gpu) => gpu.memoryUsedGigabytes));
  const total = sum(cards.map((gpu) => gpu.memoryTotalGigabytes));
  return {
    core: sum(cards.map((gpu) => gpu.utilizationPercent)) / cards.length,
    usedGigabytes: used,
    totalGigabytes: total,
    fraction: total > 0 ? used / total : 0,
    powerWatts: sumOrNull(reported(cards.map((gpu) => gpu.powerDrawWatts))),
    fanPercent: maxOrNull(reported(cards.map((gpu) => gpu.fanSpeedPercent))),
    temperatureCelsius: maxOrNull(reported(cards.map((gpu) => gpu.temperatureCelsius))),
  };
}
