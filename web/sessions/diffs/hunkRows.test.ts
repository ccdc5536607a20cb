import { describe, expect, it } from "vitest";
import type { DiffLine, Hunk } from "@/sessions/transcript";
import { capHunks, hunkLineCount, pairSideBySide } from "./hunkRows";

const hunk = (oldStart: number, newStart: number, lines: string): Hunk => {
  const parsed: DiffLine[] = lines.split(" ").filter(Boolean).map((line) => ({ marker: line[0] === "." ? " " : (line[0] as "+" | "-"), text: line.slice(1) }));
  return { oldStart, oldLines: 0, newStart, newLines: 0, lines: parsed };
};
const cell = (side: { number: number; text: string } | null) => (side === null ? "·" : `${side.number}${side.text}`);

describe("side-by-side pairing", () => {
  it.each([
    ["context on both sides", hunk(3, 5, ".a .b"), ["3a|5a", "4b|6b"]],
    ["removed then added, paired row by row", hunk(1, 1, ".a -b -c +B +C .d"), ["1a|1a", "2b|2B", "3c|3C", "4d|4d"]],
    ["a longer removed run leaves the right side empty", hunk(1, 1, "-a -b -c +A"), ["1a|1A", "2b|·", "3c|·"]],
    ["a longer added run leaves the left side empty", hunk(1, 1, "-a +A +B"), ["1a|1A", "·|2B"]],
    ["added lines without removed ones", hunk(4, 4, ".x +y .z"), ["4x|4x", "·|5y", "5z|6z"]],
    ["an added run before a removed run is not paired with it", hunk(1, 1, "+n -o"), ["·|1n", "1o|·"]],
  ])("%s", (_, given, rows) => {
    expect(pairSideBySide(given).map((row) => `${cell(row.left)}|${cell(row.right)}`)).toEqual(rows);
  });
});

describe("the line cap", () => {
  const long = (count: number) => hunk(1, 1, Array.from({ length: count }, (_, i) => `.l${i}`).join(" "));

  it("three hunks of 150 lines show the first two whole and 100 lines of the third", () => {
    const hunks = [long(150), long(150), long(150)];
    const shown = capHunks(hunks, 400);
    expect(shown.map((h) => h.lines.length)).toEqual([150, 150, 100]);
    expect(shown[0]).toBe(hunks[0]);
    expect(hunkLineCount(hunks)).toBe(450);
  });

  it.each([
    [[400, 10], [400]],
    [[399, 10], [399, 1]],
    [[10], [10]],
  ])("hunks of %j show %j", (sizes, shownSizes) => {
    expect(capHunks(sizes.map(long), 400).map((h) => h.lines.length)).toEqual(shownSizes);
  });
});
