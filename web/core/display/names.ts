import type { ChatModelOption, EngineOffer } from "@/core/records/setup";
import type { Capability, FleetNode } from "@/core/records/status";
import {
  backendLabel,
  engineLabel,
  provenanceNote,
  qualityNoun,
  qualityWord,
  speedWord,
} from "./vocabulary";

// The fields of a catalog option these helpers read.
type OptionNames = Pick<ChatModelOption, "name" | "modelName" | "describedBy">;

export function gradeLine(modality: string, tier: string, speedColour: string): string {
  const quality = qualityWord(tier);
  const speed = speedWord(speedColour);
  if (!quality) return speed;
  const qualityText = `${qualityNoun(modality)} ${quality}`;
  return speed ? `${qualityText} · ${speed}` : qualityText;
}

export function optionProvenanceNote(option: Pick<OptionNames, "describedBy">): string {
  return provenanceNote(option.describedBy);
}

export function optionModelName(option: Pick<OptionNames, "name" | "modelName">): string {
  return option.modelName === "" ? option.name : option.modelName;
}

export function modelBaseName(option: Pick<OptionNames, "name" | "modelName">): string {
  if (option.modelName === "") return "";
  return option.name.replace(/-\d+$/, "").replace(/-class$/, " class");
}

export function shortModelName(identifier: string): string {
  const slash = identifier.indexOf("/");
  return slash < 0 ? identifier : identifier.slice(slash + 1);
}

const gpuPrefixes = ["NVIDIA GeForce ", "NVIDIA ", "AMD Radeon ", "AMD "];
const unifiedMemorySuffix = " (unified memory)";

export function shortGpuName(name: string): string {
  let short = name;
  for (const prefix of gpuPrefixes) {
    if (short.startsWith(prefix)) short = short.slice(prefix.length);
  }
  if (short.endsWith(unifiedMemorySuffix)) short = short.slice(0, -unifiedMemorySuffix.length);
  return short === "" ? name : short;
}

export function engineOfferLine(offer: Pick<EngineOffer, "engine" | "version" | "backend" | "variant">): string {
  const engine = offer.version ? `${engineLabel(offer.engine)} ${offer.version}` : engineLabel(offer.engine);
  if (offer.backend === "cpu") return `${engine} · CPU build`;
  const variant = offer.variant ? ` (${offer.variant})` : "";
  return `${engine} · ${backendLabel(offer.backend)} build${variant}`;
}

export function engineFallbackNote(offer: Pick<EngineOffer, "engine" | "nativeBackend" | "fallbackReason">): string {
  if (!offer.nativeBackend || !offer.fallbackReason) return "";
  const native = backendLabel(offer.nativeBackend);
  if (offer.fallbackReason === "unpublished") return `no ${native} build of ${engineLabel(offer.engine)} yet`;
  return `${native} would be faster on this machine`;
}

// The part of the store that knows the user's devices; the store's whole state fits it.
export interface NodesState {
  nodes: readonly Pick<FleetNode, "hostname" | "overlayAddress">[];
}

export function overlayAddressOf(state: NodesState, capability: Pick<Capability, "node">): string | null {
  const node = state.nodes.find((candidate) => candidate.hostname === capability.node);
  return node && node.overlayAddress !== "" ? node.overlayAddress : null;
}
