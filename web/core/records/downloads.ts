// What a device downloads and what lies on its disk.

import { asBoolean, asList, asMap, asNumber, asObject, asString, asStringList } from "./decode";
import { decodeSetupProgress, type SetupProgress } from "./setup";

export interface DownloadJob {
  modality: string;
  model: string;
  displayName: string;
  phase: string;
  enginePercent: number;
  fileNames: string[];
  failureReason: string;
}

export function decodeDownloadJob(value: unknown): DownloadJob {
  const o = asObject(value);
  return {
    modality: asString(o.modality),
    model: asString(o.model),
    displayName: asString(o.displayName),
    phase: asString(o.phase),
    enginePercent: asNumber(o.enginePercent),
    fileNames: asStringList(o.fileNames),
    failureReason: asString(o.failureReason),
  };
}

const finishedPhases = new Set(["completed", "failed", "canceled"]);

export function isJobFinished(job: DownloadJob): boolean {
  return finishedPhases.has(job.phase);
}

export interface FileDownload {
  modality: string;
  fileName: string;
  state: string;
  totalBytes: number;
  receivedBytes: number;
  failureReason: string;
}

export function decodeFileDownload(value: unknown): FileDownload {
  const o = asObject(value);
  return {
    modality: asString(o.modality),
    fileName: asString(o.fileName),
    state: asString(o.state),
    totalBytes: asNumber(o.totalBytes),
    receivedBytes: asNumber(o.receivedBytes),
    failureReason: asString(o.failureReason),
  };
}

export interface Downloads {
  /** Every modality the daemon names, known to this page or not. */
  setups: Record<string, SetupProgress>;
  downloadJobs: DownloadJob[];
  models: FileDownload[];
}

export function decodeDownloads(value: unknown): Downloads {
  const o = asObject(value);
  return {
    setups: asMap(o.setups, decodeSetupProgress),
    downloadJobs: asList(o.downloadJobs, decodeDownloadJob),
    models: asList(o.models, decodeFileDownload),
  };
}

export interface InstalledFile {
  modality: string;
  fileName: string;
  sizeBytes: number;
}

export function decodeInstalledFile(value: unknown): InstalledFile {
  const o = asObject(value);
  return { modality: asString(o.modality), fileName: asString(o.fileName), sizeBytes: asNumber(o.sizeBytes) };
}

export interface UngroupedFile extends InstalledFile {
  servable: boolean;
}

export function decodeUngroupedFile(value: unknown): UngroupedFile {
  return { ...decodeInstalledFile(value), servable: asBoolean(asObject(value).servable) };
}

export interface ModelGroup {
  modality: string;
  identifier: string;
  name: string;
  fileNames: string[];
  sizeBytes: number;
  complete: boolean;
}

export function decodeModelGroup(value: unknown): ModelGroup {
  const o = asObject(value);
  return {
    modality: asString(o.modality),
    identifier: asString(o.identifier),
    name: asString(o.name),
    fileNames: asStringList(o.fileNames),
    sizeBytes: asNumber(o.sizeBytes),
    complete: asBoolean(o.complete, true),
  };
}

export interface InstalledModels {
  models: InstalledFile[];
  groups: ModelGroup[];
  ungrouped: UngroupedFile[];
}

export function decodeInstalledModels(value: unknown): InstalledModels {
  const o = asObject(value);
  return {
    models: asList(o.models, decodeInstalledFile),
    groups: asList(o.groups, decodeModelGroup),
    ungrouped: asList(o.ungrouped, decodeUngroupedFile),
  };
}
