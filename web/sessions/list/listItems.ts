// The grouped sessions as one run of items, each group's header followed by its entries: the
// form a windowed list draws from. An update changes one group or two among many, so the items of
// a group that stayed the same object are kept, and both lists share the run of one grouping.
import type { SessionEntry, SessionGroup } from "./grouping";

export type SessionListItem =
  | { kind: "header"; key: string; group: SessionGroup; first: boolean }
  | { kind: "entry"; key: string; entry: SessionEntry; first: boolean; last: boolean };

export const sessionItemKey = (ref: { node: string; identifier: string }) => `session:${ref.node}/${ref.identifier}`;

const entryItemsOf = new WeakMap<SessionGroup, SessionListItem[]>();
const runOf = new WeakMap<readonly SessionGroup[], SessionListItem[]>();

function entryItems(group: SessionGroup): SessionListItem[] {
  let items = entryItemsOf.get(group);
  if (!items) {
    items = group.entries.map((entry, i) => ({
      kind: "entry",
      key: sessionItemKey(entry.session),
      entry,
      first: i === 0,
      last: i === group.entries.length - 1,
    }));
    entryItemsOf.set(group, items);
  }
  return items;
}

export function sessionListItems(groups: readonly SessionGroup[]): SessionListItem[] {
  const known = runOf.get(groups);
  if (known) return known;
  const items: SessionListItem[] = [];
  groups.forEach((group, g) => {
    items.push({ kind: "header", key: `group:${group.key}`, group, first: g === 0 });
    for (const item of entryItems(group)) items.push(item);
  });
  runOf.set(groups, items);
  return items;
}

let lastShape: SessionListItem[] = [];

/**
 * `items`, or an earlier run that holds the same keys in the same order. A list lays its items
 * out from the shape's keys and kinds, so a change inside rows (most updates) lays out nothing.
 */
export function sessionListShape(items: SessionListItem[]): SessionListItem[] {
  if (items !== lastShape && !(items.length === lastShape.length && items.every((item, i) => item.key === lastShape[i]!.key))) {
    lastShape = items;
  }
  return lastShape;
}
