// What another device's update row says and offers, from its node record and the last answer
// to an update request.
import type { FleetNode, NodeUpdate } from "@/core/records/status";

export function updateProgressText(answer: NodeUpdate, host: string): string {
  if (answer.managedBy === "") return "Installing — it restarts on its own";
  switch (answer.appPhase) {
    case "downloading":
      return `Tesselyn on ${host} is downloading the update`;
    case "ready":
      return `Installed — Tesselyn on ${host} is restarting`;
    case "failed":
      return `Tesselyn on ${host} could not update: ${answer.appError}`;
    case "checking":
      return `Tesselyn on ${host} is checking for the update`;
    default:
      return `Asked — Tesselyn on ${host} updates when its app is open`;
  }
}

export interface UpdateRowState {
  answer: NodeUpdate | null;
  error: string | null;
  asking: boolean;
}

export interface UpdateRowView {
  text: string;
  /** null when no button shows. */
  button: { label: string; disabled: boolean } | null;
}

/** null when the row is not shown at all. */
export function updateRowView(node: FleetNode, { answer, error, asking }: UpdateRowState): UpdateRowView | null {
  if (!node.updateAvailable && !node.updateRequired && answer === null) return null;
  const requested = answer?.requested === true;
  const upToDate = answer !== null && !answer.available;
  const failed = requested && answer.appPhase === "failed";
  let text: string;
  if (error) text = error;
  else if (upToDate) text = "Up to date";
  else if (requested) text = updateProgressText(answer, node.hostname);
  else if (node.updateRequired) text = "Below your network's minimum version — it updates itself as soon as it can";
  else text = "A newer release is published";
  const shown = (!requested || failed) && !upToDate;
  return {
    text,
    button: shown
      ? { label: asking ? "Asking…" : failed ? "Try again" : "Update and restart", disabled: asking || !node.online }
      : null,
  };
}
