// What the store needs from the manager of another device: the device's downloads and chosen
// models, a refresh, and a watch over one modality's set-up. The manager itself, with its panel,
// is built beside the device page and handed to the store as a factory.

import type { Downloads } from "@/core/records/downloads";

export interface NodeManager {
  readonly hostname: string;
  downloads: Downloads | null;
  chosenSetupModels: Record<string, string>;
  /** Called whenever the manager's state changed; the store replaces it when it takes the manager. */
  onChange: () => void;
  refresh: () => Promise<void>;
  watchModalitySetup: (modality: string) => Promise<void>;
}

/** `onServingChanged` is called when what the device serves may have changed; `sleep` paces the
 * manager's watch loops. */
export type NodeManagerFactory = (
  hostname: string,
  onChange: () => void,
  onServingChanged: () => void,
  sleep: (ms: number) => Promise<void>,
) => NodeManager;
