// Builds the application store from its nine slices. Each slice contributes fields and actions
// to one flat state; an action may read and write any field through the shared setter and getter.

import { create } from "zustand";
import { notifyWhenAway } from "@/core/display/notifications";
import { openUrl } from "@/core/ui/opener";
import { nodeManagerFactory } from "@/models/manager/nodeManager";
import { accountSlice } from "./accountSlice";
import { loadArtifactFile } from "./artifactFiles";
import { chatSlice } from "./chatSlice";
import { fleetSlice } from "./fleetSlice";
import { gatewaySlice } from "./gatewaySlice";
import { navigationSlice } from "./navigationSlice";
import { sessionsSlice } from "./sessionsSlice";
import { setupSlice } from "./setupSlice";
import { pageStorage } from "./storage";
import { studioSlice } from "./studioSlice";
import { telemetrySlice } from "./telemetrySlice";
import type { AppState, SetState, StoreDeps } from "./types";

function pageDeps(): Omit<StoreDeps, "createNodeManager"> {
  return {
    storage: pageStorage(),
    openUrl,
    notifyWhenAway,
    sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    loadArtifactFile,
  };
}

export function createAppStore(overrides: Partial<StoreDeps> = {}) {
  const given: Omit<StoreDeps, "createNodeManager"> = { ...pageDeps(), ...overrides };
  // Managers of other devices pause their watch loops with the store's own pauses.
  const deps: StoreDeps = {
    ...given,
    createNodeManager: overrides.createNodeManager !== undefined ? overrides.createNodeManager : nodeManagerFactory((ms) => given.sleep(ms)),
  };
  return create<AppState>()((setState, get) => {
    const set: SetState = (partial) => setState(partial);
    return {
      ...navigationSlice(set, get, deps),
      ...fleetSlice(set, get, deps),
      ...chatSlice(set, get, deps),
      ...studioSlice(set, get, deps),
      ...setupSlice(set, get, deps),
      ...telemetrySlice(set, get, deps),
      ...accountSlice(set, get, deps),
      ...gatewaySlice(set, get, deps),
      ...sessionsSlice(set, get, deps),
    };
  });
}

export type AppStore = ReturnType<typeof createAppStore>;
