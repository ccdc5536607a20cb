// Builds the application store from its nine slices. Each slice contributes fields and actions
// to one flat state; an action may read and write any field through the shared setter and getter.

import { create } from "zustand";
import { notifyWhenAway } from "@/core/display/notifications";
import { openUrl } from "@/core/host/opener";
import { accountSlice } from "./account/accountSlice";
import { loadArtifactFile } from "./artifactFiles";
import { chatSlice } from "./chat/chatSlice";
import { fleetSlice } from "./fleet/fleetSlice";
import { gatewaySlice } from "./gateway/gatewaySlice";
import { navigationSlice } from "./navigation/navigationSlice";
import { sessionsSlice } from "./sessions/sessionsSlice";
import { setupSlice } from "./setup/setupSlice";
import { pageStorage } from "./storage";
import { studioSlice } from "./studio/studioSlice";
import { telemetrySlice } from "./telemetry/telemetrySlice";
import type { AppState, SetState, StoreDeps } from "./types";

function pageDeps(): StoreDeps {
  return {
    storage: pageStorage(),
    openUrl,
    notifyWhenAway,
    sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    loadArtifactFile,
    // The shell's start provides the managers of other devices, which live with the models screens.
    createNodeManager: null,
  };
}

export function createAppStore(overrides: Partial<StoreDeps> = {}) {
  const deps: StoreDeps = { ...pageDeps(), ...overrides };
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
