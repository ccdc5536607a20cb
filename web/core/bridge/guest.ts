// The shell's guest modules, loaded only when a feature first needs one, so that the page's
// start does not pay for dialogs, files or the updater. Outside the web view none of them can
// work: the version reads "dev", an update check finds nothing, everything else rejects and
// the caller takes its plain-browser path.
import { inWebView } from "./host";
import type { OpenDialogOptions, SaveDialogOptions } from "./guest/dialog";
import type { WriteFileOptions } from "./guest/fs";
import type { CheckOptions, Update } from "./guest/updater";

export type { DialogFilter, OpenDialogOptions, SaveDialogOptions } from "./guest/dialog";
export type { WriteFileOptions } from "./guest/fs";
export type { CheckOptions, DownloadEvent, Update } from "./guest/updater";

/** The version text the desktop build carries; "dev" in a plain browser. */
export async function appVersion(): Promise<string> {
  if (!inWebView()) return "dev";
  return (await import("./guest/app")).getVersion();
}

export async function readFile(path: string): Promise<Uint8Array> {
  return (await import("./guest/fs")).readFile(path);
}

export async function writeFile(
  path: string,
  data: Uint8Array | ReadableStream<Uint8Array>,
  options?: WriteFileOptions,
): Promise<void> {
  return (await import("./guest/fs")).writeFile(path, data, options);
}

export async function openUrlWithSystem(url: string): Promise<void> {
  await (await import("./guest/opener")).openUrl(url);
}

export async function openPathWithSystem(path: string): Promise<void> {
  await (await import("./guest/opener")).openPath(path);
}

export async function openDialog(options?: OpenDialogOptions): Promise<string | string[] | null> {
  return (await import("./guest/dialog")).open(options);
}

export async function saveDialog(options?: SaveDialogOptions): Promise<string | null> {
  return (await import("./guest/dialog")).save(options);
}

/** The update the manifest offers; null when there is none or outside the web view. */
export async function checkForAppUpdate(options?: CheckOptions): Promise<Update | null> {
  if (!inWebView()) return null;
  return (await import("./guest/updater")).check(options);
}

export async function relaunchApp(): Promise<void> {
  await (await import("./guest/process")).relaunch();
}

export async function homeFolder(): Promise<string> {
  return (await import("./guest/path")).homeDir();
}

export async function resourcePath(path: string): Promise<string> {
  return (await import("./guest/path")).resolveResource(path);
}

export async function joinPaths(...paths: string[]): Promise<string> {
  return (await import("./guest/path")).join(...paths);
}
