import { useEffect, useReducer, useState, useSyncExternalStore } from "react";
import { displayText, isBlobReference, lineCounts, type DiffEntry, type Hunk } from "@/sessions/transcript";
import { diffRunner, type DiffTexts } from "./diffJobs";

export type DiffState = { readonly phase: "working" } | { readonly phase: "done"; readonly hunks: Hunk[] | null };

// One texts record per change, so that a change is worked out once however often it is drawn.
const textsOfEntry = new WeakMap<DiffEntry, DiffTexts>();

// Changes the daemon held back, once the user had them fetched: from then on every view of the
// change (its diff, its header, the tool card's counts) works from the fetched texts.
let fetchedChanges = 0;
const fetchedListeners = new Set<() => void>();
const subscribeFetched = (listener: () => void) => {
  fetchedListeners.add(listener);
  return () => void fetchedListeners.delete(listener);
};

export function rememberFetchedTexts(entry: DiffEntry, texts: DiffTexts): void {
  textsOfEntry.set(entry, texts);
  fetchedChanges += 1;
  for (const listener of [...fetchedListeners]) listener();
}

/** Redraws the caller whenever a held-back change has been fetched. */
export const useFetchedChanges = (): number => useSyncExternalStore(subscribeFetched, () => fetchedChanges);

/** The two texts of a change, or null when the daemon holds a side back and it was not fetched. */
export function diffTexts(entry: DiffEntry): DiffTexts | null {
  const known = textsOfEntry.get(entry);
  if (known) return known;
  if (isBlobReference(entry.newText) || isBlobReference(entry.oldText)) return null;
  let texts = textsOfEntry.get(entry);
  if (!texts) {
    texts = { oldText: entry.oldText === null ? null : displayText(entry.oldText), newText: displayText(entry.newText) };
    textsOfEntry.set(entry, texts);
  }
  return texts;
}

/** The change's hunks, worked out once per change; the work is dropped when the view goes. */
export function useDiffHunks(texts: DiffTexts | null): DiffState | null {
  const runner = diffRunner();
  const known = texts === null ? undefined : runner.known(texts);
  const [state, setState] = useState<{ texts: DiffTexts; hunks: Hunk[] | null } | null>(null);
  useEffect(() => {
    if (texts === null || runner.known(texts) !== undefined) return;
    return runner.request(texts, (hunks) => setState({ texts, hunks }));
  }, [texts, runner]);
  if (texts === null) return null;
  if (known !== undefined) return { phase: "done", hunks: known };
  if (state !== null && state.texts === texts) return { phase: "done", hunks: state.hunks };
  return { phase: "working" };
}

/**
 * Added and removed lines over the changes worked out so far (a stable list of entries). The
 * changes are asked for only while `ask` holds (the card is open), so that closed cards leave the
 * worker to the diffs on screen; what is already known is counted either way.
 */
export function useDiffTotals(entries: readonly DiffEntry[], ask: boolean): { added: number; removed: number } {
  const runner = diffRunner();
  const [, redraw] = useReducer((count: number) => count + 1, 0);
  const fetched = useFetchedChanges();
  useEffect(() => {
    if (!ask) return;
    const cancels = entries.map((entry) => {
      const texts = diffTexts(entry);
      return texts === null || runner.known(texts) !== undefined ? null : runner.request(texts, redraw);
    });
    return () => cancels.forEach((cancel) => cancel?.());
  }, [entries, runner, ask, fetched]);
  let added = 0;
  let removed = 0;
  for (const entry of entries) {
    const texts = diffTexts(entry);
    const hunks = texts === null ? null : runner.known(texts);
    if (!hunks) continue;
    const counts = lineCounts(hunks);
    added += counts.added;
    removed += counts.removed;
  }
  return { added, removed };
}
