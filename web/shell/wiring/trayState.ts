// What the tray shows, computed from the store: reachability, the daemon's version, the models
// served here and the sessions running on this device.
import type { TrayRunner, TrayState } from "@/core/bridge/commands";
import { agentDisplayName, modalityLabel } from "@/core/display/vocabulary";
import type { Runner } from "@/core/records/setup";
import type { SessionSummary, SessionsAnswer } from "@/core/records/sessions";
import type { AppState } from "@/core/store";

const trayRunner = (runner: Runner): TrayRunner => ({
  modality: modalityLabel(runner.modality),
  model: runner.modelIdentifier || runner.modelFileName,
  state: runner.status.state,
});

function folderOf(workspace: string): string {
  const parts = workspace.split("/").filter((part) => part !== "");
  return parts.at(-1) ?? workspace;
}

export function sessionLine(session: SessionSummary): string {
  const who = session.callerName !== "" && session.callerName !== "this device" ? session.callerName : "This device";
  return `${who} is driving ${agentDisplayName(session.agent)} in ${folderOf(session.workspace)}`;
}

function sessionLines(sessions: SessionsAnswer | null): string[] {
  const here = sessions?.devices.find((device) => device.thisDevice);
  return (here?.sessions ?? []).filter((session) => session.state === "running").map(sessionLine);
}

export function trayStateOf(state: AppState): TrayState {
  return {
    reachable: state.agentReachable,
    version: state.status?.daemonVersion ?? "",
    runners: state.runners.map(trayRunner),
    sessions: sessionLines(state.sessions),
  };
}
