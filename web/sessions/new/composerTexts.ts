// The composer's explanation of what will happen, and its line while a session is being made.
import { agentDisplayName } from "@/core/display/vocabulary";
import { repositoryNameFromUrl } from "@/core/records/sessions";
import type { SessionKind } from "@/core/store/sessions/sessionsTypes";
import { lastSegment, placeName, type ComposerView } from "./composerChoices";

export function composerExplanation(view: ComposerView, kind: SessionKind, cloneUrl: string): string {
  const { device, agent } = view;
  if (!device) {
    return "None of your devices accepts sessions yet — turn them on in Settings › Access & sharing on the device that should run agents.";
  }
  const place = placeName(device);
  if (kind === "terminal" && !view.terminalAllowed) {
    return device.thisDevice
      ? "A plain terminal is off on this device. A shell can run anything you can — allow it only if you mean to."
      : `A plain terminal is off on ${device.node}. Turn it on there — Settings › Access & sharing › A plain terminal, or \`tesselyn sessions enable -terminal\` — then open one from here.`;
  }
  if (agent === null) {
    return `No agent is allowed on ${place} — add one in Settings › Access & sharing there, or open a terminal.`;
  }
  if (view.conversationAgent) {
    const where = view.cloning ? repositoryNameFromUrl(cloneUrl) || "the clone" : lastSegment(view.location);
    return `Tell ${agentDisplayName(agent)} what to do. It starts on ${place} in ${where} when you send, and keeps running when you close this window.`;
  }
  if (agent === "shell") return `A terminal on ${place}, in ${view.location || "its home folder"}.`;
  return `${agentDisplayName(agent)} runs in its own terminal there — its conversation adapter is not installed on ${device.node}.`;
}

export function creatingText(view: ComposerView, resuming: boolean): string {
  const place = view.device ? placeName(view.device) : "";
  if (view.cloning) return "Cloning, then starting…";
  if (resuming) return `Taking the conversation up on ${place}…`;
  if (view.chosenModel?.starts) return `Starting ${view.chosenModel.name} on ${place} — the first start loads it into memory…`;
  return "Starting…";
}
