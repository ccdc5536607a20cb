// The store's whole state, the setter and getter every slice is built from, and what a store
// needs from the world around it (injected, so that each test builds its own). It names each
// slice's state from the slice's types file, never from the slice itself, so that the slices can
// take these types without a circle.

import type { Artifact } from "@/core/records/conversations";
import type { AccountSlice } from "./account/accountTypes";
import type { GeneratedFile } from "./artifactFiles";
import type { ChatSlice } from "./chat/chatTypes";
import type { FleetSlice } from "./fleet/fleetTypes";
import type { NodeManagerFactory } from "./fleet/nodeManager";
import type { GatewaySlice } from "./gateway/gatewayTypes";
import type { NavigationSlice } from "./navigation/navigationTypes";
import type { SessionsSlice } from "./sessions/sessionsTypes";
import type { SetupSlice } from "./setup/setupTypes";
import type { KeyValueStorage } from "./storage";
import type { StudioSlice } from "./studio/studioTypes";
import type { TelemetrySlice } from "./telemetry/telemetryTypes";

export type AppState = NavigationSlice &
  FleetSlice &
  ChatSlice &
  StudioSlice &
  SetupSlice &
  TelemetrySlice &
  AccountSlice &
  GatewaySlice &
  SessionsSlice;

/** Shallow-merges the fields named into the state and notifies subscribers. */
export type SetState = (partial: Partial<AppState>) => void;
export type GetState = () => AppState;

export interface StoreDeps {
  /** Where the sessions grouping is remembered; null when the page has no storage. */
  storage: KeyValueStorage | null;
  /** Opens a sign-in address in the system's browser. */
  openUrl: (address: string) => Promise<void>;
  /** A desktop notification, shown only while the window is hidden or without focus. */
  notifyWhenAway: (title: string, body: string) => Promise<void>;
  /** The pause between the passes of the polling loops. */
  sleep: (ms: number) => Promise<void>;
  /** The page's shared cache of generated files. */
  loadArtifactFile: (artifact: Artifact) => Promise<GeneratedFile>;
  /** Builds the manager of another device; null leaves starts on other devices without one. */
  createNodeManager: NodeManagerFactory | null;
}

export type SliceCreator<S> = (set: SetState, get: GetState, deps: StoreDeps) => S;
