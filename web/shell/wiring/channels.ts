// The two event-stream subscriptions that feed the store: this device and its network, and the
// directory lists that newer daemons publish.
import { asListAt } from "@/core/records/decode";
import { decodeConversationSummary } from "@/core/records/conversations";
import { decodeDownloads } from "@/core/records/downloads";
import { decodeModelDirectory } from "@/core/records/gateway";
import { decodeProvider } from "@/core/records/runtimes";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { decodeRunner } from "@/core/records/setup";
import { decodeCapability, decodeFleetNode, decodeNodeProfile, decodeStatusAnswer } from "@/core/records/status";
import { decodeTunnelsOverview } from "@/core/records/tunnels";
import { subscribeEvents, type EventSubscription } from "@/core/streams/eventStream";
import type { AppStore } from "@/core/store";

export const fleetChannels = ["node", "serving", "fleet", "activity", "conversations"] as const;
export const directoryChannels = ["providers", "models", "sessions", "tunnels"] as const;

export const NO_EVENT_STREAM_WARNING = "this daemon has no event stream — falling back to polling";

export function subscribeFleetChannels(store: AppStore, startPolling: () => void): EventSubscription {
  return subscribeEvents(fleetChannels, {
    onReachability: (ok) => {
      const state = store.getState();
      state.reportReachability(ok);
      if (!ok) store.setState({ runners: [] });
    },
    onUnsupported: () => {
      console.warn(NO_EVENT_STREAM_WARNING);
      startPolling();
    },
    onChannel: (channel, payload) => {
      const state = store.getState();
      switch (channel) {
        case "node":
          state.applyStatus(decodeStatusAnswer(payload));
          break;
        case "serving":
          store.setState({ runners: asListAt(payload, "runners", decodeRunner) });
          break;
        case "fleet":
          state.applyFleet(
            asListAt(payload, "nodes", decodeFleetNode),
            asListAt(payload, "capabilities", decodeCapability),
            asListAt(payload, "profiles", decodeNodeProfile),
          );
          break;
        case "activity":
          store.setState({ downloads: decodeDownloads(payload) });
          break;
        case "conversations":
          state.applyConversations(asListAt(payload, "conversations", decodeConversationSummary));
          break;
      }
    },
  });
}

export function subscribeDirectoryChannels(store: AppStore): EventSubscription {
  return subscribeEvents(directoryChannels, {
    onUnsupported: () => {
      // Without a stream these lists are loaded once; tunnels wait until a screen asks.
      const state = store.getState();
      void state.loadRuntimes();
      void state.loadModels();
      void state.loadSessions();
    },
    onChannel: (channel, payload) => {
      const state = store.getState();
      switch (channel) {
        case "providers":
          state.applyRuntimes(asListAt(payload, "providers", decodeProvider));
          break;
        case "models":
          state.applyModelDirectory(decodeModelDirectory(payload));
          break;
        case "sessions":
          state.applySessions(decodeSessionsAnswer(payload));
          break;
        case "tunnels":
          state.applyTunnels(decodeTunnelsOverview(payload));
          break;
      }
    },
  });
}
