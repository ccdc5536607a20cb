// Readings of a device's graphics cards and system, its recent history and daily use.

import { asBoolean, asList, asNullable, asNullableNumber, asNumber, asNumberList, asObject, asString } from "./decode";

export interface GpuSample {
  index: number;
  name: string;
  utilizationPercent: number;
  memoryUsedGigabytes: number;
  memoryTotalGigabytes: number;
  powerDrawWatts: number | null;
  powerLimitWatts: number | null;
  fanSpeedPercent: number | null;
  temperatureCelsius: number | null;
  selected: boolean;
}

export function decodeGpuSample(value: unknown): GpuSample {
  const o = asObject(value);
  return {
    index: asNumber(o.index),
    name: asString(o.name),
    utilizationPercent: asNumber(o.utilizationPercent),
    memoryUsedGigabytes: asNumber(o.memoryUsedGigabytes),
    memoryTotalGigabytes: asNumber(o.memoryTotalGigabytes),
    powerDrawWatts: asNullableNumber(o.powerDrawWatts),
    powerLimitWatts: asNullableNumber(o.powerLimitWatts),
    fanSpeedPercent: asNullableNumber(o.fanSpeedPercent),
    temperatureCelsius: asNullableNumber(o.temperatureCelsius),
    // A card the daemon does not mark is one that models may use.
    selected: asBoolean(o.selected, true),
  };
}

export interface SystemSample {
  cpuUtilizationPercent: number;
  cpuCores: number;
  memoryUsedBytes: number;
  memoryTotalBytes: number;
}

export function decodeSystemSample(value: unknown): SystemSample {
  const o = asObject(value);
  return {
    cpuUtilizationPercent: asNumber(o.cpuUtilizationPercent),
    cpuCores: asNumber(o.cpuCores),
    memoryUsedBytes: asNumber(o.memoryUsedBytes),
    memoryTotalBytes: asNumber(o.memoryTotalBytes),
  };
}

export interface TelemetryPoint {
  atUnixMilliseconds: number;
  cpuPercent: number;
  memoryPercent: number;
  gpuPercent: number | null;
  vramPercent: number | null;
}

export function decodeTelemetryPoint(value: unknown): TelemetryPoint {
  const o = asObject(value);
  return {
    atUnixMilliseconds: asNumber(o.atUnixMilliseconds),
    cpuPercent: asNumber(o.cpuPercent),
    memoryPercent: asNumber(o.memoryPercent),
    gpuPercent: asNullableNumber(o.gpuPercent),
    vramPercent: asNullableNumber(o.vramPercent),
  };
}

export interface DailyUsage {
  day: string;
  requests: number;
  tokens: number;
}

export function decodeDailyUsage(value: unknown): DailyUsage {
  const o = asObject(value);
  return { day: asString(o.day), requests: asNumber(o.requests), tokens: asNumber(o.tokens) };
}

export interface Telemetry {
  gpus: GpuSample[];
  /** Empty means every card. */
  selectedGpuIndices: number[];
  sampledAtUnixMilliseconds: number;
  system: SystemSample | null;
  history: TelemetryPoint[];
  usage: DailyUsage[];
}

export function decodeTelemetry(value: unknown): Telemetry {
  const o = asObject(value);
  return {
    gpus: asList(o.gpus, decodeGpuSample),
    selectedGpuIndices: asNumberList(o.selectedGpuIndices),
    sampledAtUnixMilliseconds: asNumber(o.sampledAtUnixMilliseconds),
    system: asNullable(o.system, decodeSystemSample),
    history: asList(o.history, decodeTelemetryPoint),
    usage: asList(o.usage, decodeDailyUsage),
  };
}
