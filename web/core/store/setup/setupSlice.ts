// This device's set-up answer, downloads, runners and models on disk, with the actions that set
// up, download, stop and remove models here.

import { apiDismissSetup, apiGetSetup, apiRefreshCatalog, apiStartSetup } from "@/core/api/setup";
import {
  apiCancelDownload,
  apiDeleteModelFile,
  apiDeleteModelGroup,
  apiDismissDownloads,
  apiDownloadModel,
  apiGetDownloads,
  apiGetModels,
  apiGetRunners,
  apiStopNodeRunner,
  apiStopRunner,
} from "@/core/api/models";
import { errorMessageOr } from "@/core/display/errors";
import { modalityLabel } from "@/core/display/vocabulary";
import { attempt, report } from "../callbacks";
import { orNull } from "../orNull";
import { requestSequence } from "../sequence";
import { isSetupBusy, SETUP_WATCH_MS } from "./setupBusy";
import type { SetupSlice } from "./setupTypes";
import { isThisDevice } from "../thisDevice";
import type { SliceCreator } from "../types";

export const setupSlice: SliceCreator<SetupSlice> = (set, get, deps) => {
  const setupReads = requestSequence();
  const modelReads = requestSequence();
  const watchers = new Set<string>();

  async function watch(modality: string): Promise<void> {
    let phase = "";
    for (;;) {
      await deps.sleep(SETUP_WATCH_MS);
      const setup = await orNull(apiGetSetup);
      const downloads = await orNull(apiGetDownloads);
      if (setup) set({ setup });
      if (!downloads) continue;
      set({ downloads });
      phase = downloads.setups[modality]?.phase ?? "";
      if (!isSetupBusy(downloads, modality)) break;
    }
    watchers.delete(modality);
    const label = modalityLabel(modality);
    if (phase === "ready") {
      await get().refresh();
      await deps.notifyWhenAway(`${label} is ready`, "Set up on this machine and serving now.");
    } else if (phase === "failed") {
      const reason = get().downloads?.setups[modality]?.failureReason ?? "";
      await deps.notifyWhenAway(`${label} setup failed`, reason !== "" ? reason : "Open Models for the reason.");
    }
    await get().refreshSetup();
    await get().refreshModels();
  }

  return {
    setup: null,
    downloads: null,
    runners: [],
    installedModels: [],
    installedGroups: [],
    ungroupedModels: [],
    chosenSetupModels: {},
    catalogRefreshing: false,

    refreshSetup: async (onError) => {
      const ticket = setupReads.next();
      let failure: unknown = null;
      const setup = await orNull(apiGetSetup, (error) => (failure = error));
      const downloads = await orNull(apiGetDownloads);
      const runners = await orNull(apiGetRunners);
      if (!setupReads.isCurrent(ticket)) return;
      set({ setup, downloads: downloads ?? get().downloads, runners: runners ?? [] });
      if (setup === null) report(onError, errorMessageOr(failure, "could not read this computer's set-up"));
    },

    refreshModels: async () => {
      const ticket = modelReads.next();
      const models = await orNull(apiGetModels);
      const downloads = await orNull(apiGetDownloads);
      if (!modelReads.isCurrent(ticket)) return;
      set({
        installedModels: models?.models ?? [],
        installedGroups: models?.groups ?? [],
        ungroupedModels: models?.ungrouped ?? [],
        downloads: downloads ?? get().downloads,
      });
    },

    refreshModelCatalog: async () => {
      if (get().catalogRefreshing) return;
      set({ catalogRefreshing: true });
      await orNull(apiRefreshCatalog);
      set({ catalogRefreshing: false });
      void get().refreshModels();
      void get().refreshSetup();
    },

    beginModalitySetup: async (modality, model = "", onError) => {
      set({ chosenSetupModels: { ...get().chosenSetupModels, [modality]: model } });
      await attempt(() => apiStartSetup(modality, model), "could not start the set-up", onError);
      void get().watchModalitySetup(modality);
    },

    downloadModel: async (modality, model, onError) => {
      set({ chosenSetupModels: { ...get().chosenSetupModels, [modality]: model } });
      await attempt(() => apiDownloadModel(modality, model), "could not start the download", onError);
      void get().watchModalitySetup(modality);
    },

    cancelDownload: async (modality, model, onError) => {
      await attempt(() => apiCancelDownload(modality, model), "could not cancel the download", onError);
      await get().refreshModels();
    },

    dismissDownloads: async (modality) => {
      await orNull(() => apiDismissDownloads(modality));
      await get().refreshModels();
    },

    stopServing: async (modality, onError) => {
      await attempt(() => apiStopRunner(modality), "could not stop serving", onError);
      await get().refresh();
      await get().refreshSetup();
    },

    stopServingOn: async (node, modality, done) => {
      const stop = () => (isThisDevice(get, node) ? apiStopRunner(modality) : apiStopNodeRunner(node, modality));
      if (await attempt(stop, `could not stop serving on ${node}`, done)) report(done, null);
      await get().refresh();
      await get().refreshSetup();
    },

    dismissSetup: async (modality) => {
      await orNull(() => apiDismissSetup(modality));
      await get().refreshSetup();
    },

    watchModalitySetup: async (modality) => {
      if (watchers.has(modality)) return;
      watchers.add(modality);
      try {
        await watch(modality);
      } catch {
        // Only a failing notification can land here; the watch is over either way.
        watchers.delete(modality);
      }
    },

    deleteModelGroup: async (modality, model, onError) => {
      await attempt(() => apiDeleteModelGroup(modality, model), "could not remove the model", onError);
      await get().refreshModels();
      await get().refreshSetup();
    },

    deleteModel: async (modality, fileName, onError) => {
      await attempt(() => apiDeleteModelFile(modality, fileName), "could not remove the model", onError);
      await get().refreshModels();
    },
  };
};
