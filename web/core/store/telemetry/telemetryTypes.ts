// The telemetry slice's state and actions, apart from their implementation so that the store's
// whole state can be named without reaching the slice.

import type { Telemetry } from "@/core/records/telemetry";
import type { OnError } from "../callbacks";

export interface TelemetrySlice {
  /** Written by the telemetry poll and by `setGpuSelection`. */
  telemetry: Telemetry | null;
  /** Not remembered: every start shows the bar. */
  showGpuStatusBar: boolean;
  setShowGpuStatusBar: (value: boolean) => void;
  /** An empty list selects every card. */
  setGpuSelection: (indices: number[], onError?: OnError) => Promise<void>;
}
