// Which screen is shown, whether the daemon answers, and this device's status.

import type { NavigationSlice } from "./navigationTypes";
import { devicesScreenOf, isStudioScreen, settingsScreenOf } from "../screens";
import type { SliceCreator } from "../types";

export const navigationSlice: SliceCreator<NavigationSlice> = (set, get) => ({
  // Counts as reachable until the start-up supervision says otherwise, so the unreachable screen
  // never flashes while the daemon is still being started.
  agentReachable: true,
  status: null,
  screen: "network",
  studioScreen: "templates",
  selectedDevice: "",
  startupSettled: false,
  setScreen: (screen) => set(isStudioScreen(screen) ? { screen, studioScreen: screen } : { screen }),
  openSettings: (tab) => set({ screen: settingsScreenOf(tab) }),
  openDevices: (tab) => set({ screen: devicesScreenOf(tab) }),
  openDevice: (hostname) => set({ screen: "device", selectedDevice: hostname }),
  reportReachability: (ok) => {
    // Before start-up has settled the supervision may still be starting the daemon.
    if (ok) set({ agentReachable: true });
    else if (get().startupSettled) set({ agentReachable: false });
  },
  markStartupSettled: (ok) => set({ startupSettled: true, agentReachable: ok }),
});
