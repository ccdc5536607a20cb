// Rows of a diff as the hunks view draws them: numbered unified lines, side-by-side pairs, and
// the cap that keeps a long diff from drawing every line until the user asks.
import type { DiffLine, Hunk } from "@/sessions/transcript";

export const DIFF_LINE_CAP = 400;

export const hunkLineCount = (hunks: readonly Hunk[]) => hunks.reduce((sum, hunk) => sum + hunk.lines.length, 0);

/** Whole hunks while they fit, the first that does not cut to what is left, none after it. */
export function capHunks(hunks: readonly Hunk[], cap: number): Hunk[] {
  const shown: Hunk[] = [];
  let left = cap;
  for (const hunk of hunks) {
    if (left <= 0) break;
    shown.push(hunk.lines.length <= left ? hunk : { ...hunk, lines: hunk.lines.slice(0, left) });
    left -= hunk.lines.length;
  }
  return shown;
}

export interface NumberedLine {
  readonly marker: DiffLine["marker"];
  readonly text: string;
  /** Blank (null) for added lines. */
  readonly oldNumber: number | null;
  /** Blank (null) for removed lines. */
  readonly newNumber: number | null;
}

export function numberLines(hunk: Hunk): NumberedLine[] {
  let oldNumber = hunk.oldStart;
  let newNumber = hunk.newStart;
  return hunk.lines.map((line) => {
    if (line.marker === "+") return { ...line, oldNumber: null, newNumber: newNumber++ };
    if (line.marker === "-") return { ...line, oldNumber: oldNumber++, newNumber: null };
    return { ...line, oldNumber: oldNumber++, newNumber: newNumber++ };
  });
}

export interface SideCell {
  readonly number: number;
  readonly text: string;
  readonly marker: DiffLine["marker"];
}

/** One row of the side-by-side layout; an empty side is null. */
export interface SideRow {
  readonly left: SideCell | null;
  readonly right: SideCell | null;
}

/** Context on both sides; a run of removed lines and the run of added lines after it paired row by row. */
export function pairSideBySide(hunk: Hunk): SideRow[] {
  const rows: SideRow[] = [];
  const lines = numberLines(hunk);
  let index = 0;
  while (index < lines.length) {
    const line = lines[index]!;
    if (line.marker === " ") {
      rows.push({ left: { number: line.oldNumber!, text: line.text, marker: " " }, right: { number: line.newNumber!, text: line.text, marker: " " } });
      index += 1;
      continue;
    }
    const removed: SideCell[] = [];
    const added: SideCell[] = [];
    while (index < lines.length && lines[index]!.marker === "-") {
      const cell = lines[index++]!;
      removed.push({ number: cell.oldNumber!, text: cell.text, marker: "-" });
    }
    while (index < lines.length && lines[index]!.marker === "+") {
      const cell = lines[index++]!;
      added.push({ number: cell.newNumber!, text: cell.text, marker: "+" });
    }
    for (let row = 0; row < Math.max(removed.length, added.length); row += 1) {
      rows.push({ left: removed[row] ?? null, right: added[row] ?? null });
    }
  }
  return rows;
}
