// Where the tool calls of a transcript are. One index serves a line of transcripts, each folded
// from the one before: only the newest of them (the owner) may record in it; folding from an
// older one again starts an index of its own. Removing an item shifts later positions, so a
// position is checked against the list before it is trusted. An id that was never recorded is
// certainly absent, which spares new calls a search of the whole history.
import { listFindLast, listItem, type ItemList } from "./itemList";
import type { TranscriptItem } from "./types";

export interface ToolIndex {
  readonly positions: Map<string, number>;
  /** Every X for which a call "tool_call:X:…" was recorded. */
  readonly detailedBases: Set<string>;
  /** Ids of the calls last recorded as pending or in progress. */
  readonly running: Set<string>;
  /** The holder that may record in this index; any other holder builds a new one first. */
  owner: unknown;
}

const detailedPrefix = "tool_call:";

export function newToolIndex(): ToolIndex {
  return { positions: new Map(), detailedBases: new Set(), running: new Set(), owner: null };
}

export function recordTool(index: ToolIndex, item: TranscriptItem, position: number): void {
  if (item.kind !== "tool") return;
  index.positions.set(item.id, position);
  if (item.status === "pending" || item.status === "in_progress") index.running.add(item.id);
  else index.running.delete(item.id);
  if (!item.id.startsWith(detailedPrefix)) return;
  for (let colon = item.id.indexOf(":", detailedPrefix.length); colon >= 0; colon = item.id.indexOf(":", colon + 1)) {
    index.detailedBases.add(item.id.slice(detailedPrefix.length, colon));
  }
}

export function indexTools(list: ItemList): ToolIndex {
  const index = newToolIndex();
  for (let position = 0; position < list.length; position += 1) recordTool(index, listItem(list, position) as TranscriptItem, position);
  return index;
}

export function findToolIn(list: ItemList, index: ToolIndex, id: string): number {
  const position = index.positions.get(id);
  if (position === undefined) return -1;
  const item = listItem(list, position);
  if (item?.kind === "tool" && item.id === id) return position;
  const found = listFindLast(list, (candidate) => candidate.kind === "tool" && candidate.id === id);
  if (found >= 0) index.positions.set(id, found);
  return found;
}

export function hasDetailedRecordIn(list: ItemList, index: ToolIndex, id: string): boolean {
  if (!index.detailedBases.has(id)) return false;
  const prefix = `${detailedPrefix}${id}:`;
  return listFindLast(list, (item) => item.kind === "tool" && item.id.startsWith(prefix)) >= 0;
}
