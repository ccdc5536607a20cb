// This device's graphics-card telemetry and the switch of the GPU status bar.

import { apiSetGpuSelection } from "@/core/api/setup";
import { errorMessageOr } from "@/core/display/errors";
import { report } from "../callbacks";
import { requestSequence } from "../sequence";
import type { TelemetrySlice } from "./telemetryTypes";
import type { SliceCreator } from "../types";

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
