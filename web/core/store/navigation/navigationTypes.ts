// The navigation slice's state and actions, apart from their implementation so that the store's
// whole state can be named without reaching the slice.

import type { StatusAnswer } from "@/core/records/status";
import type { Screen, StudioScreen } from "../screens";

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
