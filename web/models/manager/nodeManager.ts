// The manager of another device of the network: what it reports about its set-up, downloads,
// runners, disk and graphics cards, the same set-up actions as this device, the choice of its
// cards and its removal from the account. Every request goes through this device's daemon, which
// relays it under "/api/nodes/{hostname}".
import { apiGetNodeSetup, apiGetNodeTelemetry, apiSetNodeGpuSelection, apiStartNodeSetup, apiDismissNodeSetup } from "@/core/api/setup";
import {
  apiCancelNodeDownload,
  apiDeleteNodeModelFile,
  apiDeleteNodeModelGroup,
  apiDismissNodeDownloads,
  apiDownloadNodeModel,
  apiGetNodeDownloads,
  apiGetNodeModels,
  apiGetNodeRunners,
  apiStopNodeRunner,
} from "@/core/api/models";
import { apiRemoveNode } from "@/core/api/status";
import { errorMessageOr } from "@/core/display/errors";
import type { Downloads, InstalledModels } from "@/core/records/downloads";
import type { Runner, SetupAnswer } from "@/core/records/setup";
import type { Telemetry } from "@/core/records/telemetry";
import { attempt, report, type Done, type OnError } from "@/core/store/callbacks";
import type { NodeManager as StoreNodeManager } from "@/core/store/fleet/nodeManager";
import { requestSequence } from "@/core/store/sequence";
import { isSetupBusy } from "@/core/store/setup/setupBusy";
import type { SetupMachine } from "@/models/setup/SetupMachine";

/** The pause between two readings of a set-up that another device is running. */
export const NODE_WATCH_MS = 1_500;

export interface NodeManagerState {
  setup: SetupAnswer | null;
  downloads: Downloads | null;
  runners: Runner[];
  inventory: InstalledModels;
  telemetry: Telemetry | null;
  chosenSetupModels: Record<string, string>;
  /** Shown at the top of the device's panel. */
  lastError: string | null;
  refreshing: boolean;
  /** `lastError` came from a failed refresh, so only a successful one clears it. */
  errorFromRefresh: boolean;
}

export interface NodeManager extends StoreNodeManager, SetupMachine {
  readonly setup: SetupAnswer | null;
  readonly runners: Runner[];
  readonly inventory: InstalledModels;
  readonly telemetry: Telemetry | null;
  readonly lastError: string | null;
  readonly refreshing: boolean;
  readonly errorFromRefresh: boolean;
  deleteModelGroup: (modality: string, model: string, onError?: OnError) => Promise<void>;
  deleteModel: (modality: string, fileName: string, onError?: OnError) => Promise<void>;
  /** An empty list selects every card. */
  setGpuSelection: (indices: number[], onError?: OnError) => Promise<void>;
  /** `done` hears null on success, else the failure's text. */
  removeFromAccount: (done: Done) => Promise<void>;
  /** For views: called after every change, whichever change callback the store has set. */
  subscribe: (listener: () => void) => () => void;
  /** The state now; a new object after every change. */
  snapshot: () => NodeManagerState;
}

const emptyInventory: InstalledModels = { models: [], groups: [], ungrouped: [] };

/** The manager of one device; `sleep` paces its watch loops. */
export function createNodeManager(
  hostname: string,
  onChange: () => void,
  onServingChanged: () => void,
  sleep: (ms: number) => Promise<void>,
): NodeManager {
  let state: NodeManagerState = {
    setup: null,
    downloads: null,
    runners: [],
    inventory: emptyInventory,
    telemetry: null,
    chosenSetupModels: {},
    lastError: null,
    refreshing: false,
    errorFromRefresh: false,
  };
  const listeners = new Set<() => void>();
  const watched = new Set<string>();
  // An answer is written only while no newer request for the same data has started: a later
  // refresh, a watch pass or a card selection makes older answers stale.
  const refreshes = requestSequence();
  const reads = {
    setup: requestSequence(),
    downloads: requestSequence(),
    runners: requestSequence(),
    inventory: requestSequence(),
    telemetry: requestSequence(),
  };
  type Read = keyof typeof reads;

  const update = (partial: Partial<NodeManagerState>) => {
    state = { ...state, ...partial };
    for (const listener of listeners) listener();
    manager.onChange();
  };
  const clearActionError = () => {
    if (!state.errorFromRefresh && state.lastError !== null) update({ lastError: null });
  };
  const fail = (error: unknown) => update({ lastError: errorMessageOr(error, "the node did not answer"), errorFromRefresh: false });
  const choose = (modality: string, model: string) => update({ chosenSetupModels: { ...state.chosenSetupModels, [modality]: model } });

  /** Asks for one kind of data; its answer is stored unless something newer started meanwhile. */
  async function read<K extends Read, T extends NodeManagerState[K]>(kind: K, request: () => Promise<T>, stillWanted = () => true): Promise<T> {
    const ticket = reads[kind].next();
    const answer = await request();
    if (reads[kind].isCurrent(ticket) && stillWanted()) update({ [kind]: answer } as Partial<NodeManagerState>);
    return answer;
  }

  async function refresh(): Promise<void> {
    const ticket = refreshes.next();
    const current = () => refreshes.isCurrent(ticket);
    update({ refreshing: true });
    try {
      await read("setup", () => apiGetNodeSetup(hostname), current);
      await read("downloads", () => apiGetNodeDownloads(hostname), current);
      await read("runners", () => apiGetNodeRunners(hostname), current);
      await read("inventory", () => apiGetNodeModels(hostname), current);
      if (current() && state.errorFromRefresh) update({ lastError: null, errorFromRefresh: false });
    } catch (error) {
      if (current()) update({ lastError: error instanceof Error ? error.message : String(error), errorFromRefresh: true });
    }
    // A device that gives no readings has none to show.
    await read("telemetry", () => apiGetNodeTelemetry(hostname).catch(() => null), current);
    if (current()) update({ refreshing: false });
  }

  async function watch(modality: string): Promise<void> {
    let phase = "";
    for (;;) {
      await sleep(NODE_WATCH_MS);
      try {
        await read("setup", () => apiGetNodeSetup(hostname));
        const downloads = await read("downloads", () => apiGetNodeDownloads(hostname));
        phase = downloads.setups[modality]?.phase ?? "";
        if (!isSetupBusy(downloads, modality)) break;
      } catch {
        // The device did not answer this time; the next pass asks again.
      }
    }
    watched.delete(modality);
    if (phase === "ready") report(onServingChanged);
    await refresh();
  }

  const watchModalitySetup = async (modality: string): Promise<void> => {
    if (watched.has(modality)) return;
    watched.add(modality);
    await watch(modality);
  };

  /** Starts following the modality, then refreshes what the device reports. */
  const followAndRefresh = async (modality: string) => {
    void watchModalitySetup(modality);
    await refresh();
  };

  const manager: NodeManager = {
    hostname,
    onChange,
    get setup() {
      return state.setup;
    },
    get downloads() {
      return state.downloads;
    },
    set downloads(downloads) {
      update({ downloads });
    },
    get runners() {
      return state.runners;
    },
    get inventory() {
      return state.inventory;
    },
    get telemetry() {
      return state.telemetry;
    },
    get chosenSetupModels() {
      return state.chosenSetupModels;
    },
    set chosenSetupModels(chosenSetupModels) {
      update({ chosenSetupModels });
    },
    get lastError() {
      return state.lastError;
    },
    get refreshing() {
      return state.refreshing;
    },
    get errorFromRefresh() {
      return state.errorFromRefresh;
    },

    refresh,
    watchModalitySetup,

    beginModalitySetup: async (modality, model = "") => {
      choose(modality, model);
      clearActionError();
      try {
        await apiStartNodeSetup(hostname, modality, model);
      } catch (error) {
        fail(error);
      }
      await followAndRefresh(modality);
    },

    downloadModel: async (modality, model, onError) => {
      choose(modality, model);
      await attempt(() => apiDownloadNodeModel(hostname, modality, model), "could not start the download", onError);
      await followAndRefresh(modality);
    },

    cancelDownload: async (modality, model, onError) => {
      await attempt(() => apiCancelNodeDownload(hostname, modality, model), "could not cancel the download", onError);
      await refresh();
    },

    dismissDownloads: async (modality) => {
      await attempt(() => apiDismissNodeDownloads(hostname, modality), "");
      await refresh();
    },

    stopServing: async (modality, onError) => {
      await attempt(() => apiStopNodeRunner(hostname, modality), "could not stop serving", onError);
      await refresh();
      report(onServingChanged);
    },

    dismissSetup: async (modality) => {
      clearActionError();
      try {
        await apiDismissNodeSetup(hostname, modality);
      } catch (error) {
        fail(error);
      }
      await refresh();
    },

    deleteModelGroup: async (modality, model, onError) => {
      await attempt(() => apiDeleteNodeModelGroup(hostname, modality, model), "could not remove the model", onError);
      await refresh();
    },

    deleteModel: async (modality, fileName, onError) => {
      await attempt(() => apiDeleteNodeModelFile(hostname, modality, fileName), "could not remove the model", onError);
      await refresh();
    },

    setGpuSelection: async (indices, onError) => {
      await attempt(() => read("telemetry", () => apiSetNodeGpuSelection(hostname, indices)), "could not change the GPU selection", onError);
    },

    removeFromAccount: async (done) => {
      if (await attempt(() => apiRemoveNode(hostname), `could not remove ${hostname}`, done)) report(done, null);
      report(onServingChanged);
    },

    subscribe: (listener) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    snapshot: () => state,
  };
  return manager;
}

/** The full manager behind the store's view of one; the page's factory makes only full ones. */
export function asNodeManager(manager: StoreNodeManager | null): NodeManager | null {
  return manager !== null && "snapshot" in manager ? (manager as NodeManager) : null;
}
