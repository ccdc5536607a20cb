// The page's one updater and the hook that screens use to show and drive it.
import { useSyncExternalStore } from "react";
import { apiReportAppUpdate } from "@/core/api/status";
import { inWebView } from "@/core/bridge/host";
import { useAppStore } from "@/core/store";
import { createAppUpdater } from "./appUpdater";
import type { UpdateState } from "./updateState";

export type { UpdateState, UpdatePhase } from "./updateState";

export const pageUpdater = createAppUpdater({
  inWebView,
  userAgent: () => navigator.userAgent,
  status: () => useAppStore.getState().status,
  report: apiReportAppUpdate,
});

export interface AppUpdaterView {
  state: UpdateState;
  check: () => Promise<void>;
  install: () => Promise<void>;
  restart: () => Promise<void>;
  /** The daemon says this version must be replaced. */
  required: boolean;
}

export function useAppUpdater(): AppUpdaterView {
  const state = useSyncExternalStore(pageUpdater.subscribe, pageUpdater.getState);
  const required = useAppStore((s) => s.status?.update?.required === true);
  return {
    state,
    check: pageUpdater.checkForUpdate,
    install: pageUpdater.installUpdate,
    restart: pageUpdater.restartApp,
    required,
  };
}
