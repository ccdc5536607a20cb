// The chat models the screen offers: the fleet's chat capabilities and the gateway directory's
// chat models that the fleet does not list itself, in the capability form pickers understand.
import type { GatewayModel } from "@/core/records/gateway";
import { CAPABILITY_KIND_CHAT, type Capability } from "@/core/records/status";
import type { ChatSelection } from "@/core/store/chat/chatTypes";

export interface ChatChoices {
  available: ChatSelection[];
  startable: ChatSelection[];
}

/** The model's short name: the text after its first "/", or the whole text without one. */
export function shortModelName(model: string): string {
  const slash = model.indexOf("/");
  return slash < 0 ? model : model.slice(slash + 1);
}

// llama.cpp models already reach the fleet as capabilities; cloud and offline ones cannot answer here.
const takenFromDirectory = (entry: GatewayModel) =>
  entry.modality === "chat" && entry.runtime !== "llamacpp" && !entry.cloud && entry.online;

export function directoryChoice(entry: GatewayModel, state: "serving" | "installed"): ChatSelection {
  return {
    node: entry.node,
    identifier: `${entry.runtime}/${entry.model}`,
    kind: CAPABILITY_KIND_CHAT,
    voices: [],
    canStop: false,
    state,
    modality: "chat",
    displayName: `${shortModelName(entry.model)} · ${entry.runtimeDisplayName}`,
    startSeconds: 0,
    downloadGigabytes: 0,
    reason: "",
    specialty: "",
    provenance: "",
    residency: "",
    contextLength: entry.contextLength,
    runtime: entry.runtime,
    model: entry.model,
  };
}

function withDirectory(listed: Capability[], entries: GatewayModel[], state: "serving" | "installed"): ChatSelection[] {
  const known = new Set(listed.map((c) => `${c.node}\n${c.identifier}`));
  const extra = entries
    .filter((entry) => entry.state === state)
    .map((entry) => directoryChoice(entry, state))
    .filter((choice) => !known.has(`${choice.node}\n${choice.identifier}`));
  return [...listed, ...extra];
}

export function chatChoices(
  capabilities: readonly Capability[],
  startableCapabilities: readonly Capability[],
  directory: readonly GatewayModel[],
): ChatChoices {
  const entries = directory.filter(takenFromDirectory);
  return {
    available: withDirectory(capabilities.filter((c) => c.kind === CAPABILITY_KIND_CHAT), entries, "serving"),
    startable: withDirectory(startableCapabilities.filter((c) => c.modality === "chat"), entries, "installed"),
  };
}
