// The words and sums of the set-up widgets: download lines, main-button labels and sizes, and the
// names of loose files. Pure, so that tables of cases can check them.
import { formatBytes } from "@/core/display/numbers";
import { isJobFinished, type DownloadJob, type Downloads, type FileDownload } from "@/core/records/downloads";
import type { SetupProgress } from "@/core/records/setup";

const underWay = new Set(["downloading", "queued"]);

/** Received bytes, with the total when it is known. */
export function amountText(received: number, total: number): string {
  return total > 0 ? `${formatBytes(received)} of ${formatBytes(total)}` : formatBytes(received);
}

/** The machine's file downloads that belong to a job. */
export function jobFiles(downloads: Downloads | null, job: DownloadJob): FileDownload[] {
  if (!downloads) return [];
  return downloads.models.filter((file) => file.modality === job.modality && job.fileNames.includes(file.fileName));
}

export function summedAmount(files: FileDownload[]): string {
  const received = files.reduce((sum, file) => sum + file.receivedBytes, 0);
  const total = files.reduce((sum, file) => sum + file.totalBytes, 0);
  return amountText(received, total);
}

/** Some file waits for a slot and none is moving yet. */
export function waitingForSlot(files: FileDownload[]): boolean {
  return files.some((file) => file.state === "queued") && !files.some((file) => file.state === "downloading");
}

export const jobName = (job: DownloadJob) => job.displayName || job.model;

export type LineTone = "amber" | "red" | "grey" | "online";

export interface JobLine {
  tone: LineTone;
  text: string;
  /** Which buttons follow the line. */
  actions: ("cancel" | "retry" | "dismiss")[];
}

/** A job as the set-up widgets show it; null for a phase they do not show. */
export function jobLine(job: DownloadJob, files: FileDownload[]): JobLine | null {
  const name = jobName(job);
  switch (job.phase) {
    case "engine":
    case "files": {
      const detail =
        job.phase === "engine" ? `engine — ${job.enginePercent}%` : waitingForSlot(files) ? "waiting for a download slot" : summedAmount(files);
      return { tone: "amber", text: `downloading ${name} — ${detail}`, actions: ["cancel"] };
    }
    case "failed":
      return { tone: "red", text: `${name}: ${job.failureReason || "download failed"}`, actions: ["retry", "dismiss"] };
    case "canceled":
      return { tone: "grey", text: `${name} — canceled (resumes if downloaded again)`, actions: ["retry", "dismiss"] };
    case "completed":
      return { tone: "online", text: `${name} downloaded — ready to serve`, actions: ["dismiss"] };
    default:
      return null;
  }
}

/** The right-hand text of a job in the download list. */
export function jobRowStatus(job: DownloadJob, files: FileDownload[]): string {
  switch (job.phase) {
    case "engine":
      return `engine — ${job.enginePercent}%`;
    case "files":
      return waitingForSlot(files) ? "waiting" : summedAmount(files);
    case "failed":
      return job.failureReason || "failed";
    case "canceled":
      return "canceled";
    default:
      return "downloaded";
  }
}

/** File downloads under way that no unfinished job accounts for (of one modality, when given). */
export function looseDownloads(downloads: Downloads | null, modality?: string): FileDownload[] {
  if (!downloads) return [];
  const claimed = new Set<string>();
  for (const job of downloads.downloadJobs) {
    if (isJobFinished(job)) continue;
    for (const name of job.fileNames) claimed.add(`${job.modality}\u0000${name}`);
  }
  return downloads.models.filter(
    (file) =>
      underWay.has(file.state) && (modality === undefined || file.modality === modality) && !claimed.has(`${file.modality}\u0000${file.fileName}`),
  );
}

/** The one-line progress of a set-up under way; `amount` is what the model download has so far. */
export function progressText(progress: SetupProgress, amount: string | null): string {
  const file = progress.modelFileName || "the model";
  switch (progress.phase) {
    case "engine":
      return `downloading the engine — ${progress.enginePercent}%`;
    case "model":
      return amount === null ? `downloading ${file}…` : `downloading ${file} — ${amount}`;
    default:
      return `starting ${file}…`;
  }
}

const inProgress = new Set(["engine", "model", "starting"]);
export const isInProgress = (progress: SetupProgress | undefined): boolean => progress !== undefined && inProgress.has(progress.phase);

/** The engine counts only while nothing serves the modality (and only with an offer). */
export function downloadSizeBytes(engineBytes: number | null, serving: boolean, gigabytes: number): number {
  return (serving || engineBytes === null ? 0 : engineBytes) + Math.round(gigabytes * 1_000_000_000);
}

export interface MainChoice {
  name: string;
  installed: boolean;
  downloading: boolean;
  sizeBytes: number;
}

/** The main button's words: what a click does with the chosen model. */
export function mainButtonLabel(choice: MainChoice | null, serving: boolean): string {
  if (!choice) return "Choose a model";
  if (choice.downloading) return `Downloading ${choice.name}…`;
  if (choice.installed) return serving ? `Switch to ${choice.name}` : `Start serving ${choice.name}`;
  return `Download ${choice.name} (${formatBytes(choice.sizeBytes)})`;
}

/** A loose file's name without its extension; a name whose only dot leads keeps it whole. */
export function looseFileStem(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  return dot > 0 ? fileName.slice(0, dot) : fileName;
}

/** A file on disk is removed by its first path part: a file inside a folder goes with its folder. */
export const removalName = (fileName: string): string => fileName.split("/")[0]!;
