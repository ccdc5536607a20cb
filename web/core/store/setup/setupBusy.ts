// Whether a modality's set-up is still at work on a device, and how often a watch looks again.

import { isJobFinished, type Downloads } from "@/core/records/downloads";

/** The pause between two readings of a set-up that is being watched. */
export const SETUP_WATCH_MS = 1_200;

const busyPhases = new Set(["engine", "model", "starting"]);

export function isSetupBusy(downloads: Downloads | null | undefined, modality: string): boolean {
  if (!downloads) return false;
  const progress = downloads.setups[modality];
  if (progress && busyPhases.has(progress.phase)) return true;
  return downloads.downloadJobs.some((job) => job.modality === modality && !isJobFinished(job));
}
