// The fleet's model directory as the table shows it: which rows a filter keeps, in which order,
// and the short text of the agents each works with.
import { agentDisplayName } from "@/core/display/vocabulary";
import type { GatewayModel } from "@/core/records/gateway";

/** The coding agents the directory names, in its order. */
export const directoryAgents = ["claude-code", "codex", "opencode", "pi", "hermes", "openclaw", "continue", "copilot"] as const;

export type DirectoryScope = "running" | "devices" | "everything";

export interface DirectoryFilters {
  search: string;
  scope: DirectoryScope;
  /** "all" or a row's `deviceOf`. */
  device: string;
  /** "all" or an agent identifier. */
  agent: string;
}

export const initialFilters: DirectoryFilters = { search: "", scope: "devices", device: "all", agent: "all" };

/** Serving online first, then loading online, serving offline, installed, the rest. */
export function directoryRank(row: GatewayModel): number {
  if (row.state === "serving" && row.online) return 0;
  if (row.state === "loading" && row.online) return 1;
  if (row.state === "serving") return 2;
  if (row.state === "installed") return 3;
  return 4;
}

export function worksWithText(agents: string[]): string {
  if (agents.length === 0) return "—";
  if (directoryAgents.every((agent) => agents.includes(agent))) return "Every agent";
  const names = agents.map(agentDisplayName);
  return names.length <= 2 ? names.join(", ") : `${names.slice(0, 2).join(", ")} +${names.length - 2}`;
}

function inScope(row: GatewayModel, scope: DirectoryScope): boolean {
  switch (scope) {
    case "everything":
      return true;
    case "running":
      return row.state === "serving" || row.state === "loading";
    default:
      return row.state !== "available";
  }
}

const byName = (a: GatewayModel, b: GatewayModel) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);

interface Prepared {
  row: GatewayModel;
  lowerName: string;
}

// A search types one key at a time over the same rows: they are put in the table's order and
// their names lowered once per list the store holds, so that each keystroke is a single pass.
const prepared = new WeakMap<readonly GatewayModel[], Prepared[]>();

function prepare(rows: readonly GatewayModel[]): Prepared[] {
  let ordered = prepared.get(rows);
  if (ordered === undefined) {
    ordered = rows
      .map((row) => ({ row, rank: directoryRank(row) }))
      .sort((a, b) => a.rank - b.rank || byName(a.row, b.row))
      .map(({ row }) => ({ row, lowerName: row.name.toLowerCase() }));
    prepared.set(rows, ordered);
  }
  return ordered;
}

export function directoryRows(rows: readonly GatewayModel[], filters: DirectoryFilters): GatewayModel[] {
  const search = filters.search.toLowerCase();
  const kept: GatewayModel[] = [];
  for (const { row, lowerName } of prepare(rows)) {
    if (
      inScope(row, filters.scope) &&
      (filters.device === "all" || deviceOf(row) === filters.device) &&
      (filters.agent === "all" || row.worksWith.includes(filters.agent)) &&
      (search === "" || lowerName.includes(search))
    ) {
      kept.push(row);
    }
  }
  return kept;
}

/** The device a row runs on: its computer's name, or its node when the daemon gives no name. */
export function deviceOf(row: GatewayModel): string {
  return row.computer || row.node;
}

/** Every distinct device of the rows, sorted. */
export function directoryDevices(rows: GatewayModel[]): string[] {
  return [...new Set(rows.map(deviceOf))].sort();
}
