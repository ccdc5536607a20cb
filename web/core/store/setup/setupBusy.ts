// Whether a modality's set-up is still at work on a device.

import { isJobFinished, type Downloads } from "@/core/records/downloads";

const busyPhases = new Set(["engine", "model", "starting"]);

export function isSetupBusy(downloads: Downloads | null | undefined, modality: string): boolean {
  if (!downloads) return false;
  const progress = downloads.setups[modality];
  if (progress && busyPhases.has(progress.phase)) return true;
  return downloads.downloadJobs.some((job) => job.modality === modality && !isJobFinished(job));
}
