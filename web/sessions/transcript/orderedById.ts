// Values in order, one per id, as a persistent structure: putting a value at the end (its id
// leaves its old place) and removing one cost O(1) amortised, where copying the list would
// make a session with thousands of open requests or queued prompts quadratic.
//
// The versions of a line share one log of entries. Each entry records the write that added it
// and the one that removed it, so a version reads the entries alive at its own time and every
// older version stays readable. Only the newest version of a line (the log's writer) writes
// into the log; a write from an older one starts a new log from what that version holds.

interface Entry<V> {
  readonly id: string;
  readonly value: V;
  /** The write that added it: versions from this time on hold it... */
  readonly added: number;
  /** ...until this write removed it. */
  removed: number;
  /** The entry this id had before, which older versions may still hold. */
  readonly earlier: Entry<V> | undefined;
}

interface Log<V> {
  /** In the order they were added, which is the order of every version's values. */
  readonly entries: Entry<V>[];
  readonly latest: Map<string, Entry<V>>;
  removed: number;
  writer: Version<V> | null;
}

declare const valueKind: unique symbol;

/** One version of the list; read it with the functions below. */
export interface OrderedById<V> {
  readonly size: number;
  readonly [valueKind]?: V;
}

interface Version<V> extends OrderedById<V> {
  readonly log: Log<V>;
  readonly time: number;
  /** The last value's entry, when known, so that putting the same value again changes nothing. */
  readonly tail: Entry<V> | undefined;
}

const alive = Number.POSITIVE_INFINITY;
/** Removed entries are dropped from the log when they outnumber the values and this many. */
const compactAbove = 32;

const open = <V>(list: OrderedById<V>) => list as Version<V>;

function version<V>(log: Log<V>, time: number, size: number, tail: Entry<V> | undefined): Version<V> {
  const next = { log, time, size, tail };
  log.writer = next;
  return next;
}

/** A version on a log of its own holding these values; a repeated id keeps its last value and place. */
export function orderedFrom<V>(pairs: Iterable<readonly [id: string, value: V]>): OrderedById<V> {
  const last = new Map<string, V>();
  for (const [id, value] of pairs) {
    last.delete(id);
    last.set(id, value);
  }
  const log: Log<V> = { entries: [], latest: new Map(), removed: 0, writer: null };
  for (const [id, value] of last) {
    const entry: Entry<V> = { id, value, added: 0, removed: alive, earlier: undefined };
    log.entries.push(entry);
    log.latest.set(id, entry);
  }
  return version(log, 0, log.entries.length, log.entries.at(-1));
}

/** An empty list that is never written into: lists shared by many lines start from it. */
export function emptyOrdered<V>(): OrderedById<V> {
  const list = open(orderedFrom<V>([]));
  list.log.writer = null;
  return list;
}

function entryOf<V>(list: Version<V>, id: string): Entry<V> | undefined {
  let entry = list.log.latest.get(id);
  while (entry !== undefined && entry.added > list.time) entry = entry.earlier;
  return entry !== undefined && entry.removed > list.time ? entry : undefined;
}

export function orderedGet<V>(list: OrderedById<V>, id: string): V | undefined {
  return entryOf(open(list), id)?.value;
}

export function orderedHas(list: OrderedById<unknown>, id: string): boolean {
  return entryOf(open(list), id) !== undefined;
}

function* aliveEntries<V>(list: Version<V>): Generator<readonly [string, V]> {
  for (const entry of list.log.entries) {
    if (entry.added > list.time) return;
    if (entry.removed > list.time) yield [entry.id, entry.value];
  }
}

const valuesRead = new WeakMap<OrderedById<unknown>, readonly unknown[]>();

/** The values in order, as one frozen array built the first time it is read. */
export function orderedValues<V>(list: OrderedById<V>): readonly V[] {
  const read = valuesRead.get(list);
  if (read !== undefined) return read as readonly V[];
  const values = Object.freeze(Array.from(aliveEntries(open(list)), ([, value]) => value));
  valuesRead.set(list, values);
  return values;
}

/** A version that may write into its log: the list itself when it is the newest, else a copy. */
function writable<V>(list: Version<V>): Version<V> {
  return list.log.writer === list ? list : open(orderedFrom(aliveEntries(list)));
}

/** Once removed entries outnumber the values, the newest version moves to a log of its own. */
function compacted<V>(list: Version<V>): OrderedById<V> {
  const { log } = list;
  if (log.removed <= compactAbove || log.removed <= list.size) return list;
  return orderedFrom(aliveEntries(list));
}

/** The value under its id at the end; an earlier value of that id leaves its place. */
export function orderedPut<V>(list: OrderedById<V>, id: string, value: V): OrderedById<V> {
  const given = open(list);
  if (given.tail !== undefined && given.tail.id === id && given.tail.value === value) return list;
  const base = writable(given);
  const { log } = base;
  const time = base.time + 1;
  const old = entryOf(base, id);
  if (old !== undefined) {
    old.removed = time;
    log.removed += 1;
  }
  const entry: Entry<V> = { id, value, added: time, removed: alive, earlier: log.latest.get(id) };
  log.entries.push(entry);
  log.latest.set(id, entry);
  return compacted(version(log, time, base.size + (old === undefined ? 1 : 0), entry));
}

export function orderedRemove<V>(list: OrderedById<V>, id: string): OrderedById<V> {
  if (!orderedHas(list, id)) return list;
  const base = writable(open(list));
  const time = base.time + 1;
  const old = entryOf(base, id) as Entry<V>;
  old.removed = time;
  base.log.removed += 1;
  return compacted(version(base.log, time, base.size - 1, base.tail === old ? undefined : base.tail));
}
