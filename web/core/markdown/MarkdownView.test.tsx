// @vitest-environment jsdom
import { cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MarkdownView } from "./MarkdownView";
import { parseBlocks, parseInline, settledPieces } from "./parse";

// The seam through which the tests see which pieces and blocks were drawn: a piece is parsed as
// it is drawn, a block's text as the block is.
vi.mock("./parse", async (original) => {
  const real = await original<typeof import("./parse")>();
  return { ...real, parseBlocks: vi.fn(real.parseBlocks), parseInline: vi.fn(real.parseInline) };
});
const parsed = vi.mocked(parseBlocks);
const parsedInline = vi.mocked(parseInline);

const opened = vi.hoisted(() => ({ addresses: [] as string[], fail: false }));
vi.mock("@/core/host/opener", async (original) => ({
  ...(await original<typeof import("@/core/host/opener")>()),
  openUrl: async (address: string) => {
    opened.addresses.push(address);
    if (opened.fail) throw new Error("no opener");
  },
}));

afterEach(() => {
  cleanup();
  parsed.mockClear();
  parsedInline.mockClear();
  opened.addresses = [];
  opened.fail = false;
});

function view(text: string): HTMLElement {
  const root = render(<MarkdownView text={text} />).container.firstElementChild;
  if (!(root instanceof HTMLElement)) throw new Error("nothing rendered");
  return root;
}

/** The drawn blocks, in order, across the pieces the view draws them in. */
const blocksOf = (root: Element): Element[] => [...root.children].flatMap((piece) => [...piece.children]);

/** Every element and attribute that could run script or leave the page. */
function dangers(root: HTMLElement): string[] {
  const found: string[] = [];
  for (const element of [root, ...root.querySelectorAll("*")]) {
    const tag = element.tagName.toLowerCase();
    if (!["div", "p", "span", "strong", "em", "code", "pre", "a", "h1", "h2", "h3", "h4", "h5", "h6"].includes(tag)) found.push(tag);
    for (const attribute of element.attributes) {
      const name = attribute.name.toLowerCase();
      if (name === "href") {
        if (!/^(https?:\/\/|mailto:)/.test(attribute.value)) found.push(`href=${attribute.value}`);
      } else if (name !== "class") {
        found.push(name);
      }
    }
  }
  return found;
}

describe("MarkdownView", () => {
  it("renders each block kind inside one markdown container", () => {
    const root = view("# Title\n### Small\ntext with **bold**, *it*, `code`\n- item\n2) second\n> quoted\n```\n<b>x</b>\n```");
    expect(root.className).toBe("markdown");
    const blocks = blocksOf(root);
    expect(blocks.map((child) => child.tagName.toLowerCase())).toEqual(["h1", "h3", "p", "div", "div", "div", "pre"]);
    expect(root.querySelector("h1")?.className).toContain("text-[19px]");
    expect(root.querySelector("h3")?.className).toContain("text-[15px]");
    expect(root.querySelector("strong")?.textContent).toBe("bold");
    expect(root.querySelector("em")?.textContent).toBe("it");
    expect(root.querySelector("code.inline")?.textContent).toBe("code");
    expect(blocks[3]?.textContent).toBe("•item");
    expect(blocks[4]?.textContent).toBe("2)second");
    expect(blocks[5]?.textContent).toBe("▎quoted");
    expect(root.querySelector("pre")?.textContent).toBe("<b>x</b>");
    expect(root.querySelector("b")).toBeNull();
  });

  const hostile: [string, string][] = [
    ["a script tag", "<script>alert(1)</script>"],
    ["an image with a handler", 'hello <img src=x onerror="alert(1)"> **<svg onload=alert(1)>**'],
    ["a script link", "[click](javascript:alert(document.cookie))"],
    ["a data link", "[click](data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==)"],
    ["a vbscript link", "[click](vbscript:msgbox(1))"],
    ["an encoded scheme", "[click](&#106;avascript:alert(1)) [x](java&#x09;script:y)"],
    ["a label full of markup", '[<a href="javascript:x">y</a>](https://ok.test/"onmouseover="alert(1))'],
    ["html in headings, quotes and code", "# <iframe src=x>\n> <object data=x>\n- <style>*{}</style>\n`<script>`"],
    ["an unclosed fence of markup", "```\n<script>alert(1)</script>\n[x](javascript:y)"],
    ["nested emphasis", "***a*** **b *c* d** *e **f** g*"],
  ];
  it.each(hostile)("shows %s as text and lets nothing run", (_, text) => {
    const root = view(text);
    expect(dangers(root)).toEqual([]);
  });

  it("keeps markup and entities literally in the text", () => {
    const root = view("<script>alert(1)</script> &lt;b&gt; &amp;");
    expect(root.textContent).toBe("<script>alert(1)</script> &lt;b&gt; &amp;");
    expect(root.querySelector("script")).toBeNull();
  });

  it("shows a refused link as its label and address", () => {
    const root = view("go [here](javascript:alert(1)) now");
    expect(root.querySelector("a")).toBeNull();
    expect(root.textContent).toBe("go here (javascript:alert(1)) now");
  });

  it("hands a clicked link to the system instead of navigating, and ignores a failure", async () => {
    const root = view("[docs](https://example.com/a b) and [mail](mailto:x@y.test)");
    const links = [...root.querySelectorAll("a")];
    expect(links.map((link) => link.getAttribute("href"))).toEqual(["https://example.com/a%20b", "mailto:x@y.test"]);
    const first = links[0] as HTMLAnchorElement;
    expect(fireEvent.click(first)).toBe(false);
    opened.fail = true;
    expect(fireEvent.click(links[1] as HTMLAnchorElement)).toBe(false);
    await Promise.resolve();
    expect(opened.addresses).toEqual(["https://example.com/a%20b", "mailto:x@y.test"]);
  });

  it("shows empty code pieces as their back-ticks, without an element each", () => {
    const ticks = " ``".repeat(5_000);
    const root = view(`see \`x\` and${ticks}`);
    expect([...root.querySelectorAll("code")].map((code) => code.textContent)).toEqual(["x"]);
    expect(root.textContent).toBe(`see x and${ticks}`);
  });

  it("draws a long answer in pieces as the same blocks, in order, in one container", () => {
    const section = (n: number) => `## Part ${n}\n${"a line of text\n".repeat(30)}\n- item ${n}\n\`\`\`\ncode ${n}\n\n\`\`\`\n`;
    const text = Array.from({ length: 30 }, (_, n) => section(n)).join("");
    const root = view(text);
    expect(root.children.length).toBeGreaterThan(1);
    expect(blocksOf(root).map((child) => child.tagName.toLowerCase())).toEqual(
      Array.from({ length: 30 }, () => ["h2", "p", "div", "pre"]).flat(),
    );
    expect(root.querySelectorAll("pre")[29]?.textContent).toBe("code 29");
  });

  it("draws a growing answer and a replaced one as their own blocks", () => {
    const section = (n: number) => `## Part ${n}\n${"a line of text\n".repeat(200)}\n`;
    const text = Array.from({ length: 6 }, (_, n) => section(n)).join("");
    const { container, rerender } = render(<MarkdownView text={text.slice(0, 4_000)} />);
    const headings = () => [...container.querySelectorAll("h2")].map((h) => h.textContent);
    for (const length of [7_000, 12_000, text.length]) {
      rerender(<MarkdownView text={text.slice(0, length)} />);
      const blocks = parseBlocks(text.slice(0, length));
      expect(headings()).toEqual(blocks.flatMap((b) => (b.kind === "heading" ? [b.text] : [])));
      expect(blocksOf(container.firstElementChild!)).toHaveLength(blocks.length);
    }
    rerender(<MarkdownView text={"## Other\nshort"} />);
    expect(headings()).toEqual(["Other"]);
    expect(container.querySelector("p")?.textContent).toBe("short");
  });

  it("renders a very long line as one paragraph", () => {
    const line = "word ".repeat(40_000);
    const root = view(line);
    expect(root.querySelectorAll("p")).toHaveLength(1);
    expect(root.textContent).toBe(line.trim());
  });
});

describe("a growing answer", () => {
  /** The markup of each drawn block. */
  const drawnBlocks = (text: string) => blocksOf(view(text)).map((block) => block.outerHTML);

  const texts = [
    { name: "fences", text: "intro\n```ts\nconst a = 1;\n\n- not an item\n# not a heading\n> not a quote\n```\nafter\n\n- item\n" },
    { name: "nested lists", text: "- one\n  - two\n    - three\n      1. four\n  continued line\n- five\n\n2) six\n   7. seven\n" },
    { name: "tables", text: "| name | size |\n|------|-----:|\n| a | 1 |\n| b | 22 |\n\nafter the table\n| lone | row |\n" },
    { name: "block quotes", text: "> quoted\n> more **bold\n> still** open\n>\n> last\nplain after\n\n> again\n" },
    { name: "text ending inside a fence", text: "text\n\n```\ncode\n\n- inside\n# inside\n\n" },
    { name: "CRLF line ends", text: "# Title\r\n\r\nline one\r\nline two\r\n\r\n- a\r\n- b\r\n```\r\ncode\r\n\r\n# in code\r\n```\r\n\r\nend\r\n" },
  ];

  it.each(texts)("$name: drawn in pieces as drawn whole, at every length", ({ text }) => {
    let cut = false;
    for (let length = 0; length <= text.length; length += 1) {
      const shown = text.slice(0, length);
      for (const least of [0, 12]) {
        const pieces = settledPieces(shown, least);
        expect(pieces.join("")).toBe(shown);
        if (pieces.length === 1) continue;
        cut = true;
        expect(pieces.flatMap(drawnBlocks)).toEqual(drawnBlocks(shown));
        cleanup();
      }
    }
    // Each text is cut somewhere on its way.
    expect(cut).toBe(true);
  });

  it("draws a settled piece once while tokens arrive after it", () => {
    const section = (n: number) => `## Part ${n}\n${"a line of *text* with \`code\`\n".repeat(40)}\n- item ${n}\n\`\`\`\ncode ${n}\n\n\`\`\`\n`;
    const text = Array.from({ length: 12 }, (_, n) => section(n)).join("");
    const { container, rerender } = render(<MarkdownView text={text.slice(0, 100)} />);
    let redraws = 0;
    for (let length = 100; length < text.length; length += 37, redraws += 1) rerender(<MarkdownView text={text.slice(0, length)} />);
    rerender(<MarkdownView text={text} />);
    const pieces = settledPieces(text, 2_048);
    expect(pieces.length).toBeGreaterThan(4);
    const times = (piece: string) => parsed.mock.calls.filter(([drawn]) => drawn === piece).length;
    expect(pieces.slice(0, -1).map(times)).toEqual(pieces.slice(0, -1).map(() => 1));
    // One parse per redraw of the open piece, and one as each piece settles.
    expect(parsed.mock.calls.length).toBeLessThanOrEqual(redraws + 2 + pieces.length);
    expect(blocksOf(container.firstElementChild!).map((block) => block.outerHTML)).toEqual(drawnBlocks(text));
  });

  it("draws the blocks before the growing one once, within the piece that grows", () => {
    const settled = "# Plan\n\nfirst **step** here\n\n- an `item`\n\n";
    const growing = "the answer goes on and on";
    const { container, rerender } = render(<MarkdownView text={settled} />);
    for (let length = 1; length <= growing.length; length += 1) rerender(<MarkdownView text={settled + growing.slice(0, length)} />);
    const times = (text: string) => parsedInline.mock.calls.filter(([drawn]) => drawn === text).length;
    expect(["Plan", "first **step** here", "an `item`"].map(times)).toEqual([1, 1, 1]);
    expect(times(growing)).toBe(1);
    expect(container.textContent).toBe("Planfirst step here•an item" + growing);
    // A block that keeps its text but not its kind is drawn anew.
    rerender(<MarkdownView text={"# Plan\n\nfirst **step** here\n\n> an `item`\n\n" + growing} />);
    expect(times("an `item`")).toBe(2);
    expect(container.textContent).toBe("Planfirst step here▎an item" + growing);
  });
});
