import { describe, expect, it } from "vitest";
import { growingTextPieces } from "./textPieces";

const textPieces = (text: string) => growingTextPieces()(text);

const words = (count: number, lineEvery = 0) =>
  Array.from({ length: count }, (_, i) => `word${i}${lineEvery && i % lineEvery === lineEvery - 1 ? "\n" : " "}`).join("");

describe("textPieces", () => {
  it.each([
    { name: "short text", text: "hello" },
    { name: "empty text", text: "" },
    { name: "long lines", text: words(3_000, 40) },
    { name: "one long paragraph", text: words(3_000) },
    { name: "no blanks at all", text: "x".repeat(10_000) },
  ])("$name joins back to the text, in blocks of at most 4,096", ({ text }) => {
    const pieces = textPieces(text);
    expect(pieces.join("")).toBe(text);
    for (const piece of pieces) expect(piece.length).toBeLessThanOrEqual(4_096);
  });

  it("keeps every settled block as the text grows", () => {
    const text = words(4_000, 57);
    let before = textPieces("");
    for (let length = 1_000; length <= text.length; length += 997) {
      const now = textPieces(text.slice(0, length));
      expect(now.slice(0, before.length - 1)).toEqual(before.slice(0, -1));
      before = now;
    }
  });

  it("ends a block after a line feed or a blank, never inside a word", () => {
    for (const piece of textPieces(words(3_000)).slice(0, -1)) expect(piece.endsWith(" ")).toBe(true);
    for (const piece of textPieces(words(3_000, 40)).slice(0, -1)) expect(piece.endsWith("\n")).toBe(true);
  });

  it("cuts a growing text as it would cut it whole, and a new text from its start", () => {
    const cut = growingTextPieces();
    const text = words(4_000, 57) + words(2_000);
    for (let length = 0; length <= text.length; length += 1_499) {
      expect(cut(text.slice(0, length))).toEqual(textPieces(text.slice(0, length)));
    }
    expect(cut(text)).toEqual(textPieces(text));
    // As long as the text before, but changed at its start: not a continuation either.
    const changed = `W${text.slice(1)}`;
    expect(cut(changed)).toEqual(textPieces(changed));
    const other = `other ${text}`;
    expect(cut(other)).toEqual(textPieces(other));
    expect(cut("short")).toEqual(["short"]);
    expect(cut("")).toEqual([""]);
  });
});
