// What the device page's tiles, week charts and usage bars show of a device's readings; pure,
// so the rules and their fallbacks sit in tables of cases.
import { shortGpuName } from "@/core/display/names";
import { formatGibibytes } from "@/core/display/numbers";
import type { DailyUsage, Telemetry, TelemetryPoint } from "@/core/records/telemetry";

export interface Tile {
  label: string;
  value: string;
  detail: string;
  series: (point: TelemetryPoint) => number;
}

const percentOf = (part: number, whole: number) => `${Math.round((part / whole) * 100)}%`;
const NOT_REPORTED = "not reported by this version";

export function readingTiles(live: Telemetry | null): Tile[] {
  const system = live?.system ?? null;
  const gpus = live?.gpus ?? [];
  const memoryTotal = system?.memoryTotalBytes ?? 0;
  const memoryUsed = system?.memoryUsedBytes ?? 0;
  const vramUsed = gpus.reduce((sum, gpu) => sum + gpu.memoryUsedGigabytes, 0);
  const vramTotal = gpus.reduce((sum, gpu) => sum + gpu.memoryTotalGigabytes, 0);
  const meanLoad = gpus.reduce((sum, gpu) => sum + gpu.utilizationPercent, 0) / Math.max(gpus.length, 1);
  return [
    {
      label: "Processor",
      value: system ? `${Math.round(system.cpuUtilizationPercent)}%` : "—",
      detail: system && system.cpuCores > 0 ? `${system.cpuCores} cores` : NOT_REPORTED,
      series: (p) => p.cpuPercent,
    },
    {
      label: "Memory",
      value: memoryTotal > 0 ? percentOf(memoryUsed, memoryTotal) : "—",
      detail: memoryTotal > 0 ? `${formatGibibytes(memoryUsed)} of ${formatGibibytes(memoryTotal)}` : NOT_REPORTED,
      series: (p) => p.memoryPercent,
    },
    {
      label: "Graphics",
      value: gpus.length > 0 ? `${Math.round(meanLoad)}%` : "—",
      detail: gpus.length === 0 ? "no graphics card reported" : gpus.length === 1 ? shortGpuName(gpus[0]!.name) : `${gpus.length} cards`,
      series: (p) => p.gpuPercent ?? 0,
    },
    {
      label: "Video memory",
      value: vramTotal > 0 ? percentOf(vramUsed, vramTotal) : "—",
      detail: vramTotal > 0 ? `${vramUsed.toFixed(1)} of ${vramTotal.toFixed(0)} GB` : "—",
      series: (p) => p.vramPercent ?? 0,
    },
  ];
}

export const CHART_WIDTH = 200;
export const CHART_HEIGHT = 40;

/** The chart's points as "x,y" with one decimal; null with fewer than two values. */
export function weekChartPoints(values: readonly number[]): string[] | null {
  const n = values.length;
  if (n < 2) return null;
  return values.map((value, i) => {
    const v = Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : 0;
    const x = (i / (n - 1)) * CHART_WIDTH;
    const y = CHART_HEIGHT - (v / 100) * CHART_HEIGHT;
    return `${x.toFixed(1)},${y.toFixed(1)}`;
  });
}

export interface UsageBar {
  day: string;
  height: number;
  title: string;
  label: string;
}

/** The short weekday of a "YYYY-MM-DD" day read as noon local time; the text itself otherwise. */
export function dayLabel(day: string, locale?: string): string {
  const noon = /^\d{4}-\d{2}-\d{2}$/.test(day) ? new Date(`${day}T12:00:00`) : null;
  return noon && Number.isFinite(noon.getTime()) ? noon.toLocaleDateString(locale, { weekday: "short" }) : day;
}

export function usageBars(usage: readonly DailyUsage[], locale?: string): { total: string; bars: UsageBar[] } {
  const number = new Intl.NumberFormat(locale);
  const highest = Math.max(1, ...usage.map((u) => u.requests));
  return {
    total: number.format(usage.reduce((sum, u) => sum + u.requests, 0)),
    bars: usage.map((u) => ({
      day: u.day,
      height: Math.max(2, (64 * u.requests) / highest),
      title: `${number.format(u.requests)} requests · ${number.format(u.tokens)} tokens`,
      label: dayLabel(u.day, locale),
    })),
  };
}
