// The empty transcript and the copy-on-write steps every reducer step is built from.
import type { NewItem, SessionFacts, Transcript, TranscriptItem } from "./types";

export const emptyTranscript: Transcript = Object.freeze({
  items: [],
  session: Object.freeze({
    agentInfo: null,
    capabilities: null,
    configOptions: [],
    modes: [],
    currentModeId: "",
    models: [],
    currentModelId: "",
    commands: [],
    usage: null,
    title: "",
    compacting: false,
    queued: [],
    pendingPermissions: [],
    pendingElicitations: [],
  }),
  working: false,
  added: 0,
  sequence: 0,
  replay: null,
  planUpdates: false,
  todoTools: [],
  prelude: "",
});

/** A copy with the changed fields, or the very same transcript when no field changes. */
export function withFields(transcript: Transcript, changes: Partial<Transcript>): Transcript {
  for (const key of Object.keys(changes) as (keyof Transcript)[]) {
    if (changes[key] !== transcript[key]) return { ...transcript, ...changes };
  }
  return transcript;
}

export function withSession(transcript: Transcript, changes: Partial<SessionFacts>): Transcript {
  const session = transcript.session;
  for (const key of Object.keys(changes) as (keyof SessionFacts)[]) {
    if (changes[key] !== session[key]) return { ...transcript, session: { ...session, ...changes } };
  }
  return transcript;
}

/** Appends with the next key from the running counter. */
export function appendItem(transcript: Transcript, item: NewItem): Transcript {
  const keyed = { ...item, key: String(transcript.added) } as TranscriptItem;
  return { ...transcript, items: transcript.items.concat(keyed), added: transcript.added + 1 };
}

/** Puts a new value at the position (and under the key) of the item it replaces. */
export function replaceItemAt(transcript: Transcript, index: number, item: NewItem): Transcript {
  const old = transcript.items[index];
  if (old === undefined) return transcript;
  const items = transcript.items.slice();
  items[index] = { ...item, key: old.key } as TranscriptItem;
  return { ...transcript, items };
}

/** Maps the items, keeping the same list when the function changes none of them. */
export function mapItems(
  transcript: Transcript,
  change: (item: TranscriptItem) => TranscriptItem,
): Transcript {
  let items: TranscriptItem[] | null = null;
  transcript.items.forEach((item, index) => {
    const next = change(item);
    if (next === item) return;
    items ??= transcript.items.slice();
    items[index] = next;
  });
  return items === null ? transcript : { ...transcript, items };
}

/** Tool calls still pending or running become cancelled (a turn, an error or the exit ended them). */
export function cancelRunningTools(transcript: Transcript): Transcript {
  return mapItems(transcript, (item) =>
    item.kind === "tool" && (item.status === "pending" || item.status === "in_progress")
      ? { ...item, status: "cancelled" }
      : item,
  );
}

/** The id moved to the end of the list (a request asked again is the newest one). */
export function movedToEnd(list: readonly string[], id: string): readonly string[] {
  if (list[list.length - 1] === id) return list;
  return [...list.filter((element) => element !== id), id];
}

export function without(list: readonly string[], id: string): readonly string[] {
  return list.includes(id) ? list.filter((element) => element !== id) : list;
}

export const noEntries: readonly never[] = Object.freeze([]);

/** The same list when it is already empty, so that emptying twice changes nothing. */
export function emptied<T>(list: readonly T[]): readonly T[] {
  return list.length === 0 ? list : noEntries;
}
