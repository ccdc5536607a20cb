// Line diffs of the files a tool call changed, and the files of a unified patch.
import { parsePatch, structuredPatch, type StructuredPatchHunk } from "diff";
import type { DiffEntry } from "./types";

export interface DiffLine {
  readonly marker: "+" | "-" | " ";
  readonly text: string;
}

export interface Hunk {
  readonly oldStart: number;
  readonly oldLines: number;
  readonly newStart: number;
  readonly newLines: number;
  readonly lines: readonly DiffLine[];
}

export interface PatchFile {
  readonly path: string;
  readonly hunks: readonly Hunk[];
}

// Past this many edits the diff is not worth computing; the view then shows no diff.
const maxEditLength = 20_000;

function toHunk(hunk: StructuredPatchHunk): Hunk {
  const lines: DiffLine[] = [];
  for (const line of hunk.lines) {
    const marker = line[0];
    // Notes such as the missing final line feed are not lines of either file.
    if (marker === "+" || marker === "-" || marker === " ") lines.push({ marker, text: line.slice(1) });
  }
  return { oldStart: hunk.oldStart, oldLines: hunk.oldLines, newStart: hunk.newStart, newLines: hunk.newLines, lines };
}

/**
 * The hunks of a changed file, or null when a side is held back as a blob, the edit is too long
 * or working it out took longer than `timeoutMs`.
 */
export function diffHunks(entry: Pick<DiffEntry, "oldText" | "newText">, timeoutMs?: number): Hunk[] | null {
  const { oldText, newText } = entry;
  if (typeof newText !== "string" || (oldText !== null && typeof oldText !== "string")) return null;
  const limits = timeoutMs === undefined ? { maxEditLength } : { maxEditLength, timeout: timeoutMs };
  const patch = structuredPatch("a", "b", oldText ?? "", newText, undefined, undefined, { context: 3, ...limits });
  return patch === undefined ? null : patch.hunks.map(toHunk);
}

function patchPath(name: string | undefined, index: string | undefined): string {
  const path = name || index || "";
  return path.startsWith("a/") || path.startsWith("b/") ? path.slice(2) : path;
}

export function parseUnifiedPatch(text: string): PatchFile[] {
  try {
    return parsePatch(text).map((file) => ({
      path: patchPath(file.newFileName || file.oldFileName, file.index),
      hunks: file.hunks.map(toHunk),
    }));
  } catch {
    return [];
  }
}

export function lineCounts(hunks: readonly Hunk[]): { added: number; removed: number } {
  let added = 0;
  let removed = 0;
  for (const hunk of hunks) {
    for (const line of hunk.lines) {
      if (line.marker === "+") added += 1;
      else if (line.marker === "-") removed += 1;
    }
  }
  return { added, removed };
}
