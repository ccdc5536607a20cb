// The user's devices as the network views show them: sorted, grouped by badge, with what each
// serves, how long an offline one has been away, and what kind of machine its name suggests.
import { shortModelName } from "@/core/display/names";
import type { GatewayModel } from "@/core/records/gateway";
import type { Capability, FleetNode } from "@/core/records/status";

export interface ServingEntry {
  key: string;
  label: string;
  modality: string;
  /** Empty for a model the device serves itself. */
  runtime: string;
  /** The capability it comes from; null for a runtime's model of the directory. */
  capability: Capability | null;
}

export interface NetworkDevice {
  node: FleetNode;
  group: string;
  /** Empty when nothing serves; the one model's label; else "<n> models". */
  serving: string;
}

export function servingEntries(
  hostname: string,
  capabilities: readonly Capability[],
  directory: readonly GatewayModel[],
): ServingEntry[] {
  const entries: ServingEntry[] = [];
  for (const capability of capabilities) {
    if (capability.node !== hostname || (capability.state !== undefined && capability.state !== "serving")) continue;
    entries.push({
      key: capability.identifier,
      label: shortModelName(capability.identifier),
      modality: capability.modality,
      runtime: "",
      capability,
    });
  }
  const served = new Set(entries.map((entry) => entry.key));
  for (const row of directory) {
    if (row.node !== hostname || row.state !== "serving" || row.cloud || served.has(row.model)) continue;
    entries.push({
      key: row.name,
      label: shortModelName(row.model),
      modality: row.modality,
      runtime: row.runtimeDisplayName,
      capability: null,
    });
  }
  return entries;
}

export function servingText(entries: readonly ServingEntry[]): string {
  if (entries.length === 0) return "";
  return entries.length === 1 ? entries[0]!.label : `${entries.length} models`;
}

export const groupOf = (node: FleetNode): string => (node.badge ? node.badge : "Mine");

export function networkDevices(
  nodes: readonly FleetNode[],
  capabilities: readonly Capability[],
  directory: readonly GatewayModel[],
): NetworkDevice[] {
  const sorted = [...nodes].sort(
    (a, b) =>
      Number(b.thisDevice) - Number(a.thisDevice) ||
      Number(b.online) - Number(a.online) ||
      a.hostname.localeCompare(b.hostname),
  );
  return sorted.map((node) => ({
    node,
    group: groupOf(node),
    serving: servingText(servingEntries(node.hostname, capabilities, directory)),
  }));
}

/** The groups in the order in which they first occur. */
export function groupsInOrder<T extends { group: string }>(devices: readonly T[]): { group: string; members: T[] }[] {
  const groups = new Map<string, T[]>();
  for (const device of devices) {
    const members = groups.get(device.group);
    if (members) members.push(device);
    else groups.set(device.group, [device]);
  }
  return [...groups].map(([group, members]) => ({ group, members }));
}

export function lastSeenText(time: string, now: number = Date.now()): string {
  const minutes = Math.round((now - Date.parse(time)) / 60_000);
  if (minutes < 1) return "just now";
  if (minutes < 60) return `${minutes} min ago`;
  const hours = Math.round(minutes / 60);
  if (hours < 24) return `${hours} h ago`;
  const days = Math.round(hours / 24);
  return `${days} ${days === 1 ? "day" : "days"} ago`;
}

export function offlineText(node: Pick<FleetNode, "lastSeen">, now: number = Date.now()): string {
  const seen = node.lastSeen ?? "";
  return Number.isFinite(Date.parse(seen)) && seen !== "" ? `offline · last seen ${lastSeenText(seen, now)}` : "offline";
}

export type DeviceKind = "phone" | "laptop" | "server" | "desktop";

const phoneWords = ["iphone", "ipad", "android", "pixel", "galaxy", "phone"];
const laptopWords = ["macbook", "laptop", "thinkpad", "xps", "notebook", "mba-", "mbp-"];
const serverWords = ["server", "nas", "raspberry", "box", "vps", "node"];

export function deviceKindFromHostname(hostname: string): DeviceKind {
  const name = hostname.toLowerCase();
  const has = (words: string[]) => words.some((word) => name.includes(word));
  if (has(phoneWords)) return "phone";
  if (has(laptopWords) || /\bmb[ap]\b/.test(name)) return "laptop";
  if (has(serverWords) || /pi\b/.test(name)) return "server";
  return "desktop";
}
