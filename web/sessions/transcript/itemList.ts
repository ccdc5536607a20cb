// The transcript's items as a persistent list of fixed-size chunks. Replacing or appending
// one item copies one chunk and the short list of chunks, not every item: a long session
// folds its events without copying its whole history on each of them.
import type { TranscriptItem } from "./types";

const chunkSize = 64;

export interface ItemList {
  /** Every chunk is full except the last one. */
  readonly chunks: readonly (readonly TranscriptItem[])[];
  readonly length: number;
}

export const emptyList: ItemList = Object.freeze({ chunks: [], length: 0 });

export function listFrom(items: readonly TranscriptItem[]): ItemList {
  const chunks: TranscriptItem[][] = [];
  for (let start = 0; start < items.length; start += chunkSize) chunks.push(items.slice(start, start + chunkSize));
  return { chunks, length: items.length };
}

export function listArray(list: ItemList): TranscriptItem[] {
  const items: TranscriptItem[] = [];
  for (const chunk of list.chunks) for (const item of chunk) items.push(item);
  return items;
}

export function listItem(list: ItemList, index: number): TranscriptItem | undefined {
  if (index < 0 || index >= list.length) return undefined;
  return list.chunks[Math.floor(index / chunkSize)]?.[index % chunkSize];
}

export function listPush(list: ItemList, item: TranscriptItem): ItemList {
  const chunks = list.chunks.slice();
  const last = chunks[chunks.length - 1];
  if (last === undefined || last.length === chunkSize) chunks.push([item]);
  else chunks[chunks.length - 1] = [...last, item];
  return { chunks, length: list.length + 1 };
}

export function listSet(list: ItemList, index: number, item: TranscriptItem): ItemList {
  const which = Math.floor(index / chunkSize);
  const chunk = list.chunks[which];
  if (chunk === undefined || index < 0 || index >= list.length) return list;
  const copy = chunk.slice();
  copy[index % chunkSize] = item;
  const chunks = list.chunks.slice();
  chunks[which] = copy;
  return { chunks, length: list.length };
}

/** The same list when the function changes no item; otherwise only changed chunks are new. */
export function listMap(list: ItemList, change: (item: TranscriptItem) => TranscriptItem): ItemList {
  let chunks: (readonly TranscriptItem[])[] | null = null;
  for (let which = 0; which < list.chunks.length; which += 1) {
    const chunk = list.chunks[which] as readonly TranscriptItem[];
    let copy: TranscriptItem[] | null = null;
    for (let index = 0; index < chunk.length; index += 1) {
      const item = chunk[index] as TranscriptItem;
      const next = change(item);
      if (next === item) continue;
      copy ??= chunk.slice();
      copy[index] = next;
    }
    if (copy === null) continue;
    chunks ??= list.chunks.slice();
    chunks[which] = copy;
  }
  return chunks === null ? list : { chunks, length: list.length };
}

/** Removes one item; the chunks before it are kept as they are. */
export function listRemoveAt(list: ItemList, index: number): ItemList {
  if (index < 0 || index >= list.length) return list;
  const which = Math.floor(index / chunkSize);
  const rest: TranscriptItem[] = [];
  for (const chunk of list.chunks.slice(which)) for (const item of chunk) rest.push(item);
  rest.splice(index % chunkSize, 1);
  return { chunks: [...list.chunks.slice(0, which), ...listFrom(rest).chunks], length: list.length - 1 };
}

/** The position of the last item before `before` that matches, searching backwards; -1 when none does. */
export function listFindLast(list: ItemList, matches: (item: TranscriptItem) => boolean, before = list.length): number {
  const end = Math.min(before, list.length);
  for (let which = Math.floor((end - 1) / chunkSize); which >= 0; which -= 1) {
    const chunk = list.chunks[which] as readonly TranscriptItem[];
    for (let index = Math.min(chunk.length, end - which * chunkSize) - 1; index >= 0; index -= 1) {
      if (matches(chunk[index] as TranscriptItem)) return which * chunkSize + index;
    }
  }
  return -1;
}
