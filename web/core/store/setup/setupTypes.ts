// The set-up slice's state and actions, apart from their implementation so that the store's whole
// state can be named without reaching the slice.

import type { Downloads, InstalledModels } from "@/core/records/downloads";
import type { Runner, SetupAnswer } from "@/core/records/setup";
import type { Done, OnError } from "../callbacks";

export interface SetupSlice {
  setup: SetupAnswer | null;
  downloads: Downloads | null;
  runners: Runner[];
  installedModels: InstalledModels["models"];
  installedGroups: InstalledModels["groups"];
  ungroupedModels: InstalledModels["ungrouped"];
  /** The model last asked for per modality; a failed set-up offers it again. */
  chosenSetupModels: Record<string, string>;
  catalogRefreshing: boolean;
  /** `onError` hears why this device's set-up could not be read (the other reads stay quiet). */
  refreshSetup: (onError?: OnError) => Promise<void>;
  refreshModels: () => Promise<void>;
  refreshModelCatalog: () => Promise<void>;
  /** `onError` hears a start the device refuses, in the client's words. */
  beginModalitySetup: (modality: string, model?: string, onError?: OnError) => Promise<void>;
  downloadModel: (modality: string, model: string, onError?: OnError) => Promise<void>;
  cancelDownload: (modality: string, model: string, onError?: OnError) => Promise<void>;
  dismissDownloads: (modality: string) => Promise<void>;
  stopServing: (modality: string, onError?: OnError) => Promise<void>;
  stopServingOn: (node: string, modality: string, done?: Done) => Promise<void>;
  dismissSetup: (modality: string) => Promise<void>;
  /** Resolves when the watch ends (at once when one already follows the modality). */
  watchModalitySetup: (modality: string) => Promise<void>;
  deleteModelGroup: (modality: string, model: string, onError?: OnError) => Promise<void>;
  deleteModel: (modality: string, fileName: string, onError?: OnError) => Promise<void>;
}
