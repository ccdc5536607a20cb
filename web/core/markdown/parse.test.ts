import { describe, expect, it } from "vitest";
import { linkAddress, parseBlocks, parseInline, settledPieces } from "./parse";

describe("parseBlocks", () => {
  const rows: { name: string; markdown: string; blocks: unknown[] }[] = [
    {
      name: "paragraph lines keep their own leading blanks and the paragraph is trimmed",
      markdown: "\n   first\n  second  \n\nnext",
      blocks: [{ kind: "paragraph", text: "first\n  second" }, { kind: "paragraph", text: "next" }],
    },
    {
      name: "a fence ends the paragraph; its lines stay unchanged and the language is ignored",
      markdown: "intro\n```ts\n  const a = 1;\n# not a heading\n  ```  \nafter",
      blocks: [
        { kind: "paragraph", text: "intro" },
        { kind: "code", code: "  const a = 1;\n# not a heading" },
        { kind: "paragraph", text: "after" },
      ],
    },
    {
      name: "an unclosed fence turns the rest into one code block without trailing white space",
      markdown: "```\nline one\n\n- not an item\n\n  ",
      blocks: [{ kind: "code", code: "line one\n\n- not an item" }],
    },
    {
      name: "headings need no blank and stop at level 6",
      markdown: "#word\n## Two  \n####### Seven\n#",
      blocks: [
        { kind: "heading", level: 1, text: "word" },
        { kind: "heading", level: 2, text: "Two" },
        { kind: "heading", level: 6, text: "Seven" },
        { kind: "heading", level: 1, text: "" },
      ],
    },
    {
      name: "bullets with three markers, numbered items up to three digits",
      markdown: "- a\n* b\n  + c\n12) twelve\n3. three\n1234. not an item\n-no blank",
      blocks: [
        { kind: "bullet", marker: "•", text: "a" },
        { kind: "bullet", marker: "•", text: "b" },
        { kind: "bullet", marker: "•", text: "c" },
        { kind: "bullet", marker: "12)", text: "twelve" },
        { kind: "bullet", marker: "3.", text: "three" },
        { kind: "paragraph", text: "1234. not an item\n-no blank" },
      ],
    },
    {
      name: "quote lines stay separate blocks; a bare marker is an empty quote",
      markdown: "> one\n>\n> two\n>not a quote",
      blocks: [
        { kind: "quote", text: "one" },
        { kind: "quote", text: "" },
        { kind: "quote", text: "two" },
        { kind: "paragraph", text: ">not a quote" },
      ],
    },
    {
      name: "raw HTML is an ordinary paragraph",
      markdown: "<script>alert(1)</script>\n<img src=x onerror=alert(1)>",
      blocks: [{ kind: "paragraph", text: "<script>alert(1)</script>\n<img src=x onerror=alert(1)>" }],
    },
    { name: "an empty text has no blocks", markdown: "", blocks: [] },
  ];
  it.each(rows)("$name", ({ markdown, blocks }) => {
    expect(parseBlocks(markdown)).toEqual(blocks);
  });
});

describe("parseInline", () => {
  const rows: { name: string; text: string; runs: unknown[] }[] = [
    {
      name: "bold, italic and code between plain text",
      text: "a **b** c *d* `e` f",
      runs: [
        { kind: "text", text: "a " }, { kind: "strong", text: "b" }, { kind: "text", text: " c " },
        { kind: "em", text: "d" }, { kind: "text", text: " " }, { kind: "code", text: "e" }, { kind: "text", text: " f" },
      ],
    },
    { name: "two stars without a closing pair are plain", text: "**word", runs: [{ kind: "text", text: "**word" }] },
    {
      name: "star a star b star gives an italic a, then plain b and a star",
      text: "*a*b*",
      runs: [{ kind: "em", text: "a" }, { kind: "text", text: "b*" }],
    },
    {
      name: "markers inside a bold pair stay as characters",
      text: "**bold *with* `code`**",
      runs: [{ kind: "strong", text: "bold *with* `code`" }],
    },
    {
      name: "an unclosed back-tick is plain text",
      text: "x ` y",
      runs: [{ kind: "text", text: "x ` y" }],
    },
    {
      name: "a web link keeps its label and gets the normalised address",
      text: "see [the docs](  HTTPS://Example.COM/a b ) now",
      runs: [
        { kind: "text", text: "see " },
        { kind: "link", label: "the docs", address: "https://example.com/a%20b" },
        { kind: "text", text: " now" },
      ],
    },
    { name: "a mail link", text: "[mail](mailto:me@example.com)", runs: [{ kind: "link", label: "mail", address: "mailto:me@example.com" }] },
    {
      name: "script and data links are shown as text",
      text: "[x](javascript:alert(1)) [y](data:text/html,<b>) [z](vbscript:msgbox)",
      runs: [{ kind: "text", text: "x (javascript:alert(1)) y (data:text/html,<b>) z (vbscript:msgbox)" }],
    },
    {
      name: "disguised script schemes are refused",
      text: "[a](JaVaScRiPt:alert(1)) [b]( \tjava\tscript:x) [c](\u0001javascript:y)",
      runs: [{ kind: "text", text: "a (JaVaScRiPt:alert(1)) b ( \tjava\tscript:x) c (\u0001javascript:y)" }],
    },
    {
      name: "relative and file addresses are shown as text",
      text: "[r](./notes.md) [f](file:///etc/passwd)",
      runs: [{ kind: "text", text: "r (./notes.md) f (file:///etc/passwd)" }],
    },
    {
      name: "brackets without an address are plain",
      text: "[a] (b) [c](d",
      runs: [{ kind: "text", text: "[a] (b) [c](d" }],
    },
    {
      name: "entities are not decoded",
      text: "&lt;b&gt; &amp; &#106;avascript",
      runs: [{ kind: "text", text: "&lt;b&gt; &amp; &#106;avascript" }],
    },
  ];
  it.each(rows)("$name", ({ text, runs }) => {
    expect(parseInline(text)).toEqual(runs);
  });

  it("reads long lines of unclosed markers to the same result as short ones", () => {
    for (const marker of ["[", "[a](", "[a]", "[](", "*[", "`["]) {
      const text = marker.repeat(50_000);
      const runs = parseInline(text);
      expect(runs.map((run) => (run.kind === "link" ? "" : run.text)).join("")).toBe(text.replaceAll(/[*`]/g, ""));
      expect(runs.every((run) => run.kind !== "link")).toBe(true);
    }
    const mixed = "[x](http://a.test) **b** ".repeat(5_000);
    expect(parseInline(mixed).filter((run) => run.kind === "link")).toHaveLength(5_000);
  });
});

describe("back-ticks", () => {
  const rows: { name: string; text: string; runs: unknown[] }[] = [
    { name: "an empty code piece is its two back-ticks", text: "a `` b", runs: [{ kind: "text", text: "a `` b" }] },
    {
      name: "a long run of empty code pieces is one plain run",
      text: " ``".repeat(1_000),
      runs: [{ kind: "text", text: " ``".repeat(1_000) }],
    },
    {
      name: "a normal code piece after an empty one",
      text: "`` then `x`",
      runs: [{ kind: "text", text: "`` then " }, { kind: "code", text: "x" }],
    },
    { name: "an unmatched single back-tick", text: "x ` y", runs: [{ kind: "text", text: "x ` y" }] },
    { name: "an unmatched run of three", text: "x ``` y", runs: [{ kind: "text", text: "x ``` y" }] },
    {
      name: "three back-ticks around a word inside a line",
      text: "a ```b``` c",
      runs: [{ kind: "text", text: "a ``" }, { kind: "code", text: "b" }, { kind: "text", text: "`` c" }],
    },
    { name: "a code piece holding a blank", text: "` `", runs: [{ kind: "code", text: " " }] },
    {
      name: "code pieces side by side",
      text: "`a``b`",
      runs: [{ kind: "code", text: "a" }, { kind: "code", text: "b" }],
    },
  ];
  it.each(rows)("$name", ({ text, runs }) => {
    expect(parseInline(text)).toEqual(runs);
  });

  it("leaves fenced code as written", () => {
    expect(parseBlocks("```\n`` x `y`\n```\n``")).toEqual([
      { kind: "code", code: "`` x `y`" },
      { kind: "paragraph", text: "``" },
    ]);
  });
});

describe("settledPieces", () => {
  const section = (n: number) =>
    `## Part ${n}\nsome *text* that\nruns on\n\n- item\n> quote\n\`\`\`ts\nconst a = ${n};\n\n# not a heading\n\`\`\`\n1. one\n12) two\n`;
  const texts = [
    { name: "sections of every block kind", text: Array.from({ length: 40 }, (_, n) => section(n)).join("") },
    { name: "a fence left open", text: `${section(1)}${section(2)}\`\`\`\nopen\n\n- inside\n${"x\n\n".repeat(50)}` },
    { name: "one long paragraph", text: "word ".repeat(2_000) },
    { name: "paragraphs of many lines", text: "line one\nline two\n  line three\n\n".repeat(100) },
    { name: "an empty text", text: "" },
  ];

  it.each(texts)("$name: the pieces give the blocks of the whole", ({ text }) => {
    for (const least of [0, 40, 2_048]) {
      const pieces = settledPieces(text, least);
      expect(pieces.join("")).toBe(text);
      expect(pieces.flatMap((piece) => parseBlocks(piece))).toEqual(parseBlocks(text));
    }
  });

  it("cuts the same from an earlier cut as from the start", () => {
    const text = texts[0]!.text;
    const whole = settledPieces(text, 100);
    const cut = whole.slice(0, 3).join("").length;
    expect(settledPieces(text, 100, cut)).toEqual(whole.slice(3));
  });

  it("never moves a cut as the text grows", () => {
    const text = texts[0]!.text + texts[3]!.text;
    let before: string[] = [];
    for (let length = 0; length <= text.length; length += 13) {
      const now = settledPieces(text.slice(0, length), 100);
      expect(now.slice(0, before.length - 1)).toEqual(before.slice(0, -1));
      before = now;
    }
    expect(before.length).toBeGreaterThan(10);
  });

  it("cuts at least the given length apart, and never inside a fence or a paragraph", () => {
    const text = texts[1]!.text;
    const pieces = settledPieces(text, 60);
    for (const piece of pieces.slice(0, -1)) expect(piece.length).toBeGreaterThanOrEqual(60);
    expect(settledPieces("```\na\n\nb\n\n", 0)).toEqual(["```\na\n\nb\n\n"]);
    expect(settledPieces("one\ntwo\n\nthree\n", 0)).toEqual(["one\ntwo\n\n", "three\n"]);
  });
});

describe("linkAddress", () => {
  it.each([
    ["http://a.test", "http://a.test/"],
    [" https://a.test/x?y#z ", "https://a.test/x?y#z"],
    ["mailto:a@b.test", "mailto:a@b.test"],
    ["javascript:alert(1)", null],
    ["data:text/html;base64,PHNjcmlwdD4=", null],
    ["vbscript:x", null],
    ["blob:https://a.test/1", null],
    ["//a.test/x", null],
    ["/etc/passwd", null],
    ["", null],
  ])("%j gives %j", (address, expected) => {
    expect(linkAddress(address)).toBe(expected);
  });
});
