// Where the tool calls and the requests of a transcript are. One index serves a line of
// transcripts, each folded from the one before: only the newest of them (the owner) may record
// in it; folding from an older one again starts an index of its own. Removing an item shifts later positions, so a
// position is checked against the list before it is trusted. An id that was never recorded is
// certainly absent, which spares new calls a search of the whole history.
import { listFindLast, listItem, type ItemList } from "./itemList";
import type { TranscriptItem } from "./types";

export interface ItemIndex {
  readonly positions: Map<string, number>;
  /** Every X for which a call "tool_call:X:…" was recorded. */
  readonly detailedBases: Set<string>;
  /** Ids of the calls last recorded as pending or in progress. */
  readonly running: Set<string>;
  /** The positions of the "permission" and "elicitation" items of each request, by `requestKey`. */
  readonly requests: Map<string, number[]>;
  /** The holder that may record in this index; any other holder builds a new one first. */
  owner: unknown;
}

const detailedPrefix = "tool_call:";

export function newItemIndex(): ItemIndex {
  return { positions: new Map(), detailedBases: new Set(), running: new Set(), requests: new Map(), owner: null };
}

export type RequestKind = "permission" | "elicitation";

const requestKey = (kind: RequestKind, request: string) => `${kind} ${request}`;

/** Whether the index records items of this kind. */
export function isIndexed(item: TranscriptItem): boolean {
  return item.kind === "tool" || item.kind === "permission" || item.kind === "elicitation";
}

export function recordItem(index: ItemIndex, item: TranscriptItem, position: number): void {
  if (item.kind === "permission" || item.kind === "elicitation") {
    const key = requestKey(item.kind, item.request);
    const positions = index.requests.get(key);
    if (positions === undefined) index.requests.set(key, [position]);
    else if (!positions.includes(position)) positions.push(position);
    return;
  }
  if (item.kind !== "tool") return;
  index.positions.set(item.id, position);
  if (item.status === "pending" || item.status === "in_progress") index.running.add(item.id);
  else index.running.delete(item.id);
  if (!item.id.startsWith(detailedPrefix)) return;
  for (let colon = item.id.indexOf(":", detailedPrefix.length); colon >= 0; colon = item.id.indexOf(":", colon + 1)) {
    index.detailedBases.add(item.id.slice(detailedPrefix.length, colon));
  }
}

export function indexItems(list: ItemList): ItemIndex {
  const index = newItemIndex();
  for (let position = 0; position < list.length; position += 1) recordItem(index, listItem(list, position) as TranscriptItem, position);
  return index;
}

export function findToolIn(list: ItemList, index: ItemIndex, id: string): number {
  const position = index.positions.get(id);
  if (position === undefined) return -1;
  const item = listItem(list, position);
  if (item?.kind === "tool" && item.id === id) return position;
  const found = listFindLast(list, (candidate) => candidate.kind === "tool" && candidate.id === id);
  if (found >= 0) index.positions.set(id, found);
  return found;
}

export function hasDetailedRecordIn(list: ItemList, index: ItemIndex, id: string): boolean {
  if (!index.detailedBases.has(id)) return false;
  const prefix = `${detailedPrefix}${id}:`;
  return listFindLast(list, (item) => item.kind === "tool" && item.id.startsWith(prefix)) >= 0;
}

/**
 * The positions of the items of a request, in order. Request items are never removed, so the
 * recorded positions are right exactly when each still holds an item of that request; after
 * a removal before them moved them, they are searched for once and recorded again. The index
 * must be one the caller may record in: another holder's could lack the newest items.
 */
export function findRequestIn(list: ItemList, index: ItemIndex, kind: RequestKind, request: string): readonly number[] {
  const key = requestKey(kind, request);
  const recorded = index.requests.get(key) ?? [];
  const holds = (position: number) => {
    const item = listItem(list, position);
    return item?.kind === kind && item.request === request;
  };
  if (recorded.every(holds)) return recorded;
  const found: number[] = [];
  for (let position = 0; position < list.length; position += 1) if (holds(position)) found.push(position);
  index.requests.set(key, found);
  return found;
}
