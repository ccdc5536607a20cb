// A view's handle on a device's manager: re-rendered on every change of it, with the manager as
// the set-up machine of that moment.
import { useMemo, useSyncExternalStore } from "react";
import type { SetupMachine } from "@/models/setup/SetupMachine";
import type { NodeManager, NodeManagerState } from "./nodeManager";

export function useNodeManager(manager: NodeManager): { state: NodeManagerState; machine: SetupMachine } {
  const state = useSyncExternalStore(manager.subscribe, manager.snapshot);
  // A new machine per state, so that the set-up widgets see each change.
  const machine = useMemo<SetupMachine>(
    () => ({
      setup: state.setup,
      downloads: state.downloads,
      runners: state.runners,
      inventory: state.inventory,
      chosenSetupModels: state.chosenSetupModels,
      beginModalitySetup: manager.beginModalitySetup,
      downloadModel: manager.downloadModel,
      cancelDownload: manager.cancelDownload,
      dismissDownloads: manager.dismissDownloads,
      stopServing: manager.stopServing,
      dismissSetup: manager.dismissSetup,
      watchModalitySetup: manager.watchModalitySetup,
    }),
    [manager, state],
  );
  return { state, machine };
}
