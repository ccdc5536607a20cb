// Guest module: checking for, downloading and installing an update of the application. The
// shell verifies the package's signature; this side only drives it and follows its progress.
import { createChannel, hostResource, invoke } from "../host";

export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string;
  body?: string;
  rawJson: Record<string, unknown>;
}

export interface CheckOptions {
  headers?: Record<string, string>;
  timeout?: number;
}

/** A found update; holds a native handle until `close`. */
export interface Update {
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | undefined;
  readonly body: string | undefined;
  readonly rawJson: Record<string, unknown>;
  download(onEvent?: (event: DownloadEvent) => void): Promise<void>;
  install(): Promise<void>;
  downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void>;
  close(): Promise<void>;
}

function updateFrom(metadata: UpdateMetadata): Update {
  const handle = hostResource(metadata.rid);
  const withProgress = (command: string) => (onEvent?: (event: DownloadEvent) => void) =>
    invoke<null>(command, {
      rid: metadata.rid,
      onEvent: createChannel<DownloadEvent>((event) => onEvent?.(event)),
    }).then(() => undefined);
  return {
    currentVersion: metadata.currentVersion,
    version: metadata.version,
    date: metadata.date,
    body: metadata.body,
    rawJson: metadata.rawJson,
    download: withProgress("plugin:updater|download"),
    install: () => invoke<null>("plugin:updater|install", { rid: metadata.rid }).then(() => undefined),
    downloadAndInstall: withProgress("plugin:updater|download_and_install"),
    close: () => handle.close(),
  };
}

/** The newer version the manifest offers, or null when this one is current. */
export async function check(options: CheckOptions = {}): Promise<Update | null> {
  const headers = options.headers ? Object.entries(options.headers) : undefined;
  const metadata = await invoke<UpdateMetadata | null>("plugin:updater|check", {
    ...(headers ? { headers } : {}),
    ...(options.timeout !== undefined ? { timeout: options.timeout } : {}),
  });
  return metadata ? updateFrom(metadata) : null;
}
