// What the new-session composer derives from the user's choices: the device, the agent, where the
// session starts, which model, and whether it can be created or can continue an earlier one.
import type { GatewayModel } from "@/core/records/gateway";
import type { SessionDevice } from "@/core/records/sessions";
import type { SessionKind } from "@/core/store/sessions/sessionsTypes";
import { rankAgentModels, type ModelChoice } from "./rankAgentModels";

export interface ComposerChoices {
  hosts: readonly SessionDevice[];
  kind: SessionKind;
  /** The device the user (or the caller) picked; null lets the composer choose. */
  node: string | null;
  agent: string | null;
  pickedFolder: string | null;
  clone: boolean;
  /** "default" is the agent's own default. */
  modelName: string;
  cloneUrl: string;
  creating: boolean;
  home: string;
  models: readonly GatewayModel[];
}

export interface ComposerView {
  device: SessionDevice | null;
  agentsOffered: string[];
  terminalAllowed: boolean;
  agent: string | null;
  conversationAgent: boolean;
  targetNode: string;
  location: string;
  cloning: boolean;
  modelChoices: ModelChoice[];
  chosenModel: ModelChoice | null;
  canCreate: boolean;
  canResume: boolean;
}

export const DEFAULT_MODEL = "default";

function chooseDevice(choices: ComposerChoices): SessionDevice | null {
  const { hosts, node, kind } = choices;
  return (
    hosts.find((host) => host.node === node) ??
    (kind === "terminal" ? hosts.find((host) => host.agents.includes("shell")) : undefined) ??
    hosts[0] ??
    null
  );
}

function defaultLocation(kind: SessionKind, device: SessionDevice, home: string): string {
  const root = device.workspaceRoots[0]?.path;
  if (kind === "terminal") return home || root || "";
  return device.projects[0]?.path || root || home;
}

export function deriveComposer(choices: ComposerChoices): ComposerView {
  const device = chooseDevice(choices);
  const agentsOffered = device?.agents.filter((agent) => agent !== "shell") ?? [];
  const terminalAllowed = device?.agents.includes("shell") ?? false;
  const agent =
    choices.kind === "terminal"
      ? terminalAllowed
        ? "shell"
        : null
      : choices.agent !== null && agentsOffered.includes(choices.agent)
        ? choices.agent
        : (agentsOffered[0] ?? null);
  const conversationAgent = agent !== null && agent !== "shell" && (device?.agentSessionAgents.includes(agent) ?? false);
  const targetNode = device === null ? "" : device.thisDevice ? "local" : device.node;
  const fallback = device === null ? "" : defaultLocation(choices.kind, device, choices.home);
  const location = choices.kind === "agent" ? (choices.pickedFolder ?? fallback) : fallback;
  const cloning = choices.kind === "agent" && choices.clone && (device?.canClone ?? false);
  const modelChoices =
    device === null || agent === null
      ? []
      : rankAgentModels(choices.models, {
          agent,
          node: targetNode,
          startsModels: device.startsModels,
          startsRuntimes: device.startsRuntimes,
        });
  const chosenModel = modelChoices.find((choice) => choice.name === choices.modelName && choice.reason === "") ?? null;
  const canCreate =
    device !== null && agent !== null && location !== "" && (!cloning || choices.cloneUrl.trim() !== "") && !choices.creating;
  const canResume = conversationAgent && !cloning && location !== "" && (device?.canResume ?? false);
  return {
    device,
    agentsOffered,
    terminalAllowed,
    agent,
    conversationAgent,
    targetNode,
    location,
    cloning,
    modelChoices,
    chosenModel,
    canCreate,
    canResume,
  };
}

/** "this device" for this device, else its node. */
export const placeName = (device: Pick<SessionDevice, "node" | "thisDevice">) => (device.thisDevice ? "this device" : device.node);

/** The last segment of a folder path. */
export const lastSegment = (path: string) => path.split(/[/\\]/).filter((part) => part !== "").at(-1) ?? path;

/** A new folder's name is refused when blank, a path of its own, or a step up or in place. */
export function folderNameRefused(name: string): boolean {
  const trimmed = name.trim();
  return trimmed === "" || trimmed === "." || trimmed === ".." || trimmed.includes("/") || trimmed.includes("\\");
}
