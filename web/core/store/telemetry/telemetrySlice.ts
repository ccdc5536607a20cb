// This device's graphics-card telemetry and the switch of the GPU status bar.

import { apiSetGpuSelection } from "@/core/api/setup";
import { errorMessageOr } from "@/core/display/errors";
import type { Telemetry } from "@/core/records/telemetry";
import { report, type OnError } from "../callbacks";
import { requestSequence } from "../sequence";
import type { SliceCreator } from "../types";

export interface TelemetrySlice {
  /** Written by the telemetry poll and by `setGpuSelection`. */
  telemetry: Telemetry | null;
  /** Not remembered: every start shows the bar. */
  showGpuStatusBar: boolean;
  setShowGpuStatusBar: (value: boolean) => void;
  /** An empty list selects every card. */
  setGpuSelection: (indices: number[], onError?: OnError) => Promise<void>;
}

export const telemetrySlice: SliceCreator<TelemetrySlice> = (set) => {
  // When the user changes the selection twice quickly, only the later answer is shown.
  const selections = requestSequence();
  return {
    telemetry: null,
    showGpuStatusBar: true,
    setShowGpuStatusBar: (value) => set({ showGpuStatusBar: value }),
    setGpuSelection: async (indices, onError) => {
      const ticket = selections.next();
      try {
        const telemetry = await apiSetGpuSelection(indices);
        if (selections.isCurrent(ticket)) set({ telemetry });
      } catch (error) {
        report(onError, errorMessageOr(error, "could not change the GPU selection"));
      }
    },
  };
};
