// Which screen is shown, whether the daemon answers, and this device's status.

import type { StatusAnswer } from "@/core/records/status";
import { devicesScreenOf, isStudioScreen, settingsScreenOf, type Screen, type StudioScreen } from "../screens";
import type { SliceCreator } from "../types";

export interface NavigationSlice {
  /** False shows the daemon-unreachable screen. */
  agentReachable: boolean;
  status: StatusAnswer | null;
  screen: Screen;
  studioScreen: StudioScreen;
  /** Host name of the device the device page shows. */
  selectedDevice: string;
  /** The start-up supervision of the daemon has finished. */
  startupSettled: boolean;
  setScreen: (screen: Screen) => void;
  openSettings: (tab: string) => void;
  openDevices: (tab: string) => void;
  openDevice: (hostname: string) => void;
  reportReachability: (ok: boolean) => void;
  markStartupSettled: (ok: boolean) => void;
}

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
