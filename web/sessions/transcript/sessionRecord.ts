// The session facts of a transcript. Its three lists (queued prompts, open permission and
// input requests) may grow to thousands of entries, so they are kept as ordered-by-id
// structures under a symbol that is not enumerable; the array a view reads is built once, the
// first time it is read, and spreading, comparing and serialising see only plain lists.
import { emptyOrdered, orderedFrom, orderedValues, type OrderedById } from "./orderedById";
import type { QueuedPrompt, SessionFacts } from "./types";

export type SessionListKey = "queued" | "pendingPermissions" | "pendingElicitations";
export type PlainFacts = Omit<SessionFacts, SessionListKey>;

export interface SessionLists {
  readonly queued: OrderedById<QueuedPrompt>;
  readonly pendingPermissions: OrderedById<string>;
  readonly pendingElicitations: OrderedById<string>;
}

const listsKey = Symbol("session lists");
const listKeys: readonly SessionListKey[] = ["queued", "pendingPermissions", "pendingElicitations"];

type Stored = SessionFacts & { readonly [listsKey]?: SessionLists };

/** The lists of a session; one put together elsewhere (a plain record) is read from its arrays. */
export function listsOf(session: SessionFacts): SessionLists {
  const stored = (session as Stored)[listsKey];
  if (stored !== undefined) return stored;
  return {
    queued: orderedFrom(session.queued.map((entry) => [entry.id, entry] as const)),
    pendingPermissions: orderedFrom(session.pendingPermissions.map((id) => [id, id] as const)),
    pendingElicitations: orderedFrom(session.pendingElicitations.map((id) => [id, id] as const)),
  };
}

export function plainFacts(session: SessionFacts): PlainFacts {
  const { agentInfo, capabilities, configOptions, modes, currentModeId, models, currentModelId, commands, usage, title, compacting } =
    session;
  return { agentInfo, capabilities, configOptions, modes, currentModeId, models, currentModelId, commands, usage, title, compacting };
}

export function buildSession(facts: PlainFacts, lists: SessionLists): SessionFacts {
  const session = { ...facts } as SessionFacts;
  for (const key of listKeys) {
    const list: OrderedById<unknown> = lists[key];
    Object.defineProperty(session, key, { get: () => orderedValues(list), enumerable: true });
  }
  Object.defineProperty(session, listsKey, { value: lists });
  return session;
}

export const noLists: SessionLists = {
  queued: emptyOrdered(),
  pendingPermissions: emptyOrdered(),
  pendingElicitations: emptyOrdered(),
};

/** Every list emptied; one that is already empty stays the same value. */
export function emptiedLists(lists: SessionLists): SessionLists {
  const emptied = <V>(list: OrderedById<V>, none: OrderedById<V>) => (list.size === 0 ? list : none);
  return {
    queued: emptied(lists.queued, noLists.queued),
    pendingPermissions: emptied(lists.pendingPermissions, noLists.pendingPermissions),
    pendingElicitations: emptied(lists.pendingElicitations, noLists.pendingElicitations),
  };
}
