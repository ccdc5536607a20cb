// Typed wrappers of the program's own host commands. They are only meaningful inside the
// application's web view; callers decide what a plain browser does instead, and each wrapper
// rejects there with the bridge's "not running inside" error.
import { invoke } from "./host";

/** One runner the tray lists. */
export interface TrayRunner {
  modality: string;
  model: string;
  state: string;
}

/** What the tray shows; sent in its object form. */
export interface TrayState {
  reachable?: boolean;
  version?: string;
  runners?: TrayRunner[];
  sessions?: string[];
}

export const quitApp = () => invoke<null>("quit_app");
export const trayUpdate = (state: TrayState) => invoke<null>("tray_update", { state });
export const osPanelIsDark = () => invoke<boolean>("os_panel_is_dark");
export const takeWindowCrash = () => invoke<string | null>("take_window_crash");
export const setStartAtLogin = (enabled: boolean) => invoke<boolean>("set_start_at_login", { enabled });
export const agentControlToken = () => invoke<string | null>("agent_control_token");
export const updaterKeyPresent = () => invoke<boolean>("updater_key_present");
export const ensureAgentRunning = () => invoke<boolean>("ensure_agent_running");
export const installedAsAppimage = () => invoke<boolean>("installed_as_appimage");
export const startAtLoginEnabled = () => invoke<boolean>("start_at_login_enabled");
export const appimageInApplicationsMenu = () => invoke<boolean>("appimage_in_applications_menu");
export const setAppimageInApplicationsMenu = (enabled: boolean) =>
  invoke<string>("set_appimage_in_applications_menu", { enabled });
