// The grouped sessions as one run of items, each group's header followed by its entries: the
// form a windowed list draws from.
import type { SessionEntry, SessionGroup } from "./grouping";

export type SessionListItem =
  | { kind: "header"; key: string; group: SessionGroup; first: boolean }
  | { kind: "entry"; key: string; entry: SessionEntry; first: boolean; last: boolean };

export const sessionItemKey = (ref: { node: string; identifier: string }) => `session:${ref.node}/${ref.identifier}`;

export function sessionListItems(groups: readonly SessionGroup[]): SessionListItem[] {
  const items: SessionListItem[] = [];
  groups.forEach((group, g) => {
    items.push({ kind: "header", key: `group:${group.key}`, group, first: g === 0 });
    group.entries.forEach((entry, i) =>
      items.push({
        kind: "entry",
        key: sessionItemKey(entry.session),
        entry,
        first: i === 0,
        last: i === group.entries.length - 1,
      }),
    );
  });
  return items;
}
