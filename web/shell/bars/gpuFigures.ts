// The GPU status bar's figures, combined over the cards that serve models.
import { loadColour, oneDecimal, temperatureColour } from "@/core/display/numbers";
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

/**
 * What the bar shows: its texts, colours and meter lengths. Each meter moves in whole percent, as
 * its figure does, so two readouts that are equal field by field draw the same bar, and the bar
 * need not be drawn again for figures that changed below what it shows.
 */
export interface GpuReadout {
  core: string;
  coreMeter: number;
  vram: string;
  vramColour: string;
  vramMeter: number;
  power: string | null;
  fan: string | null;
  temperature: string | null;
  temperatureColour: string | null;
}

/** Null when no card is selected. */
export function gpuReadout(gpus: readonly GpuSample[]): GpuReadout | null {
  const figures = gpuFigures(gpus);
  if (figures === null) return null;
  const core = Math.trunc(figures.core);
  const percent = Math.trunc(figures.fraction * 100);
  const temperature = figures.temperatureCelsius;
  return {
    core: `${core}%`,
    coreMeter: core / 100,
    vram: `${oneDecimal(figures.usedGigabytes)} / ${oneDecimal(figures.totalGigabytes)} GB · ${percent}%`,
    vramColour: loadColour(figures.fraction),
    vramMeter: percent / 100,
    power: figures.powerWatts === null ? null : `${Math.trunc(figures.powerWatts)} W`,
    fan: figures.fanPercent === null ? null : `${Math.trunc(figures.fanPercent)}%`,
    temperature: temperature === null ? null : `${Math.trunc(temperature)}°C`,
    temperatureColour: temperature === null ? null : temperatureColour(temperature),
  };
}
