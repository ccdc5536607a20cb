// What the store needs from the manager of another device: the device's downloads and chosen
// models, a refresh, and a watch over one modality's set-up. The manager itself, with its panel,
// is built beside the device page and handed to the store as a factory; the store keeps the
// managers it made in a registry.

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

/** The managers of other devices, kept for the page's lifetime with whatever watches they run. */
export interface ManagerRegistry {
  /** The open manager when it is the device's, else the registered one, else a new one. */
  managerFor: (hostname: string, onChange: () => void) => NodeManager | null;
  provide: (create: NodeManagerFactory) => void;
}
