// Which files a session read or changed, most recently touched first.
import { diffEntries } from "./content";
import type { Transcript } from "./types";

export interface FileTouched {
  readonly path: string;
  readonly reads: number;
  readonly edits: number;
  readonly lastToolCallId: string;
}

const changingKinds: ReadonlySet<string> = new Set(["edit", "delete", "move"]);

export function filesTouched(transcript: Pick<Transcript, "items">): FileTouched[] {
  const files = new Map<string, FileTouched>();
  const count = (path: string, edit: boolean, toolCallId: string) => {
    if (path === "") return;
    const known = files.get(path);
    // Deleting and setting again moves the path to the most recent position.
    files.delete(path);
    files.set(path, {
      path,
      reads: (known?.reads ?? 0) + (edit ? 0 : 1),
      edits: (known?.edits ?? 0) + (edit ? 1 : 0),
      lastToolCallId: toolCallId,
    });
  };
  for (const item of transcript.items) {
    if (item.kind !== "tool" || item.toolKind === "execute") continue;
    const diffs = diffEntries(item.content);
    if (diffs.length > 0) {
      for (const diff of diffs) count(diff.path, true, item.id);
    } else {
      for (const location of item.locations) count(location.path, changingKinds.has(item.toolKind), item.id);
    }
  }
  return [...files.values()].reverse();
}
