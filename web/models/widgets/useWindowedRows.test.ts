import { describe, expect, it } from "vitest";
import { rowWindow } from "./useWindowedRows";

describe("the rows a long list renders", () => {
  it.each([
    ["at the top", 1_000, 0, 300, { start: 0, end: 40, before: 0, after: 9_600 }],
    ["scrolled into the middle", 1_000, 5_000, 300, { start: 490, end: 540, before: 4_900, after: 4_600 }],
    ["at the end", 1_000, 9_900, 300, { start: 980, end: 1_000, before: 9_800, after: 0 }],
    ["a short list", 5, 0, 300, { start: 0, end: 5, before: 0, after: 0 }],
    ["scrolled past a list that shrank", 5, 5_000, 300, { start: 5, end: 5, before: 50, after: 0 }],
  ])("%s", (_name, count, offset, viewport, expected) => {
    expect(rowWindow(count, 10, offset, viewport)).toEqual(expected);
  });
});
