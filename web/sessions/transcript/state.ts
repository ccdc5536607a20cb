// The empty transcript and the copy-on-write steps every reducer step is built from. Reducer
// steps reach the items only through these, so that they work on the chunked list and the
// array a view reads is built once, when it is first read.
import {
  emptyList,
  listArray,
  listFindLast,
  listFrom,
  listItem,
  listMap,
  listPush,
  listRemoveAt,
  listSet,
  type ItemList,
} from "./itemList";
import { buildSession, listsOf, noLists, plainFacts, type PlainFacts, type SessionLists } from "./sessionRecord";
import {
  findRequestIn,
  findToolIn,
  hasDetailedRecordIn,
  indexItems,
  isIndexed,
  newItemIndex,
  recordItem,
  type ItemIndex,
  type RequestKind,
} from "./itemIndex";
import type { NewItem, Transcript, TranscriptItem } from "./types";

type Fields = Omit<Transcript, "items">;

interface Store {
  readonly list: ItemList;
  readonly index: ItemIndex;
  array?: readonly TranscriptItem[];
}

// The chunks live on the transcript under a symbol that is not enumerable: spreading, comparing
// and serialising a transcript see only its documented fields.
const storeKey = Symbol("transcript items");

type Stored = Transcript & { readonly [storeKey]?: Store };

function fieldsOf(transcript: Transcript): Fields {
  const { session, working, added, sequence, replay, planUpdates, todoTools, prelude } = transcript;
  return { session, working, added, sequence, replay, planUpdates, todoTools, prelude };
}

// One getter for every transcript: the array is built from the chunks the first time a view
// reads it and is then kept with the chunks.
function readItems(this: Transcript): readonly TranscriptItem[] {
  const store = storeOf(this);
  return (store.array ??= Object.freeze(listArray(store.list)));
}

function build(fields: Fields, store: Store): Transcript {
  const transcript = {
    session: fields.session,
    working: fields.working,
    added: fields.added,
    sequence: fields.sequence,
    replay: fields.replay,
    planUpdates: fields.planUpdates,
    todoTools: fields.todoTools,
    prelude: fields.prelude,
  } as Transcript;
  Object.defineProperty(transcript, "items", { get: readItems, enumerable: true });
  Object.defineProperty(transcript, storeKey, { value: store });
  return transcript;
}

/** The chunked items of a transcript and the index of its tool calls and requests. */
function storeOf(transcript: Transcript): Store {
  const stored = (transcript as Stored)[storeKey];
  if (stored !== undefined) return stored;
  // A transcript put together elsewhere (a plain record) is read into chunks on each use.
  const list = listFrom(transcript.items);
  return { list, index: indexItems(list) };
}

function listOf(transcript: Transcript): ItemList {
  return storeOf(transcript).list;
}

// Frozen: every session starts from this one value.
export const emptyTranscript: Transcript = Object.freeze(build(
  {
    session: Object.freeze(buildSession(
      {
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
      },
      noLists,
    )),
    working: false,
    added: 0,
    sequence: 0,
    replay: null,
    planUpdates: false,
    todoTools: [],
    prelude: "",
  },
  { list: emptyList, index: newItemIndex() },
));

/** A copy with the changed fields, or the very same transcript when no field changes. */
export function withFields(transcript: Transcript, changes: Partial<Fields>): Transcript {
  for (const key of Object.keys(changes) as (keyof Fields)[]) {
    if (changes[key] !== transcript[key]) return build({ ...fieldsOf(transcript), ...changes }, storeOf(transcript));
  }
  return transcript;
}

export function withSession(transcript: Transcript, changes: Partial<PlainFacts>): Transcript {
  const session = transcript.session;
  for (const key of Object.keys(changes) as (keyof PlainFacts)[]) {
    if (changes[key] !== session[key]) {
      return withFields(transcript, { session: buildSession({ ...plainFacts(session), ...changes }, listsOf(session)) });
    }
  }
  return transcript;
}

/** The queued prompts and open requests of a transcript's session. */
export function sessionLists(transcript: Transcript): SessionLists {
  return listsOf(transcript.session);
}

export function withSessionLists(transcript: Transcript, changes: Partial<SessionLists>): Transcript {
  const session = transcript.session;
  const lists = listsOf(session);
  for (const key of Object.keys(changes) as (keyof SessionLists)[]) {
    if (changes[key] !== lists[key]) {
      return withFields(transcript, { session: buildSession(plainFacts(session), { ...lists, ...changes }) });
    }
  }
  return transcript;
}

/** The next store of a line of transcripts; the index passes on to it when the line is unbroken. */
function nextStore(store: Store, list: ItemList, index = store.index): Store {
  const next: Store = { list, index };
  if (index.owner === store) index.owner = next;
  return next;
}

/** The index a store may record in: its own, or a fresh one when another transcript was folded from it. */
function writableIndex(store: Store): ItemIndex {
  if (store.index.owner === store) return store.index;
  const itemIndex = indexItems(store.list);
  itemIndex.owner = store;
  return itemIndex;
}

function withList(transcript: Transcript, list: ItemList, itemIndex?: ItemIndex): Transcript {
  const store = storeOf(transcript);
  return list === store.list ? transcript : build(fieldsOf(transcript), nextStore(store, list, itemIndex));
}

export function itemCount(transcript: Transcript): number {
  return listOf(transcript).length;
}

export function itemAt(transcript: Transcript, index: number): TranscriptItem | undefined {
  return listItem(listOf(transcript), index);
}

export function lastItem(transcript: Transcript): TranscriptItem | undefined {
  const list = listOf(transcript);
  return listItem(list, list.length - 1);
}

/** The position of the last item that matches, searching from the end; -1 when none does. */
export function findLastItem(transcript: Transcript, matches: (item: TranscriptItem) => boolean): number {
  return listFindLast(listOf(transcript), matches);
}

/** The position of the tool call with this id, or -1. */
export function findTool(transcript: Transcript, id: string): number {
  const { list, index } = storeOf(transcript);
  return findToolIn(list, index, id);
}

/** Whether a more detailed record of the call exists: a call "tool_call:" + id + ":…". */
export function hasDetailedRecord(transcript: Transcript, id: string): boolean {
  const { list, index } = storeOf(transcript);
  return hasDetailedRecordIn(list, index, id);
}

/** Appends with the next key from the running counter. */
export function appendItem(transcript: Transcript, item: NewItem): Transcript {
  const keyed = { ...item, key: String(transcript.added) } as TranscriptItem;
  const store = storeOf(transcript);
  const itemIndex = isIndexed(keyed) ? writableIndex(store) : store.index;
  recordItem(itemIndex, keyed, store.list.length);
  return build({ ...fieldsOf(transcript), added: transcript.added + 1 }, nextStore(store, listPush(store.list, keyed), itemIndex));
}

/** Puts a new value at the position (and under the key) of the item it replaces. */
export function replaceItemAt(transcript: Transcript, index: number, item: NewItem): Transcript {
  const old = itemAt(transcript, index);
  if (old === undefined) return transcript;
  const keyed = { ...item, key: old.key } as TranscriptItem;
  const store = storeOf(transcript);
  const itemIndex = isIndexed(keyed) ? writableIndex(store) : store.index;
  recordItem(itemIndex, keyed, index);
  return withList(transcript, listSet(store.list, index, keyed), itemIndex);
}

/** Maps the items, keeping the same transcript when the function changes none of them. */
export function mapItems(transcript: Transcript, change: (item: TranscriptItem) => TranscriptItem): Transcript {
  return withList(transcript, listMap(listOf(transcript), change));
}

/** Every item of a request changed, found through the index rather than by walking the items. */
export function changeRequestItems(
  transcript: Transcript,
  kind: RequestKind,
  request: string,
  change: (item: TranscriptItem) => TranscriptItem,
): Transcript {
  const store = storeOf(transcript);
  const itemIndex = writableIndex(store);
  let list = store.list;
  for (const position of findRequestIn(list, itemIndex, kind, request)) {
    list = listSet(list, position, change(listItem(list, position) as TranscriptItem));
  }
  return withList(transcript, list, itemIndex);
}

export function removeItems(transcript: Transcript, remove: (item: TranscriptItem) => boolean): Transcript {
  let list = listOf(transcript);
  // Removing an item moves only those after it, so the search goes on below it.
  for (let index = listFindLast(list, remove); index >= 0; index = listFindLast(list, remove, index)) {
    list = listRemoveAt(list, index);
  }
  return withList(transcript, list);
}

/**
 * Tool calls still pending or running become cancelled (a turn, an error or the exit ended
 * them). The index knows which calls run, so a long history is not walked at every turn.
 */
export function cancelRunningTools(transcript: Transcript): Transcript {
  const store = storeOf(transcript);
  if (store.index.running.size === 0 && store.index.owner === store) return transcript;
  const itemIndex = writableIndex(store);
  let list = store.list;
  for (const id of [...itemIndex.running]) {
    const position = findToolIn(list, itemIndex, id);
    const item = listItem(list, position);
    if (item?.kind !== "tool") {
      itemIndex.running.delete(id);
      continue;
    }
    const cancelled: TranscriptItem = { ...item, status: "cancelled" };
    recordItem(itemIndex, cancelled, position);
    list = listSet(list, position, cancelled);
  }
  return withList(transcript, list, itemIndex);
}
