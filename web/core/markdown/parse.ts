// The program's own small markdown subset. Nothing here produces markup: the result is plain
// data that the view turns into elements, so raw HTML in a message stays text.
import { isOpenableAddress } from "@/core/host/opener";

export type Block =
  | { readonly kind: "heading"; readonly level: number; readonly text: string }
  | { readonly kind: "paragraph"; readonly text: string }
  | { readonly kind: "bullet"; readonly text: string; readonly marker: string }
  | { readonly kind: "quote"; readonly text: string }
  | { readonly kind: "code"; readonly code: string };

export type Run =
  | { readonly kind: "text" | "strong" | "em" | "code"; readonly text: string }
  | { readonly kind: "link"; readonly label: string; readonly address: string };

const fence = "```";
const numbered = /^(\d{1,3}[.)])[ \t]/;

/** The block a line outside a fence makes on its own; "blank" ends a paragraph; null: a paragraph line. */
function lineBlock(trimmed: string): Block | "blank" | null {
  const item = numbered.exec(trimmed);
  if (trimmed.startsWith("#")) {
    const hashes = /^#+/.exec(trimmed)?.[0].length ?? 1;
    return { kind: "heading", level: Math.min(hashes, 6), text: trimmed.slice(hashes).trim() };
  }
  if (trimmed.startsWith("- ") || trimmed.startsWith("* ") || trimmed.startsWith("+ ")) {
    return { kind: "bullet", marker: "•", text: trimmed.slice(2).trim() };
  }
  if (item !== null) {
    const marker = item[1] as string;
    return { kind: "bullet", marker, text: trimmed.slice(marker.length + 1).trim() };
  }
  if (trimmed === ">" || trimmed.startsWith("> ")) return { kind: "quote", text: trimmed.slice(1).trim() };
  return trimmed === "" ? "blank" : null;
}

export function parseBlocks(markdown: string): Block[] {
  const lines = markdown.split("\n");
  const blocks: Block[] = [];
  let pending: string[] = [];
  const endParagraph = () => {
    const text = pending.join("\n").trim();
    if (text !== "") blocks.push({ kind: "paragraph", text });
    pending = [];
  };
  for (let index = 0; index < lines.length; index += 1) {
    const line = lines[index] as string;
    const trimmed = line.trim();
    if (trimmed.startsWith(fence)) {
      endParagraph();
      const code: string[] = [];
      index += 1;
      while (index < lines.length && !(lines[index] as string).trim().startsWith(fence)) {
        code.push(lines[index] as string);
        index += 1;
      }
      blocks.push({ kind: "code", code: code.join("\n").trimEnd() });
      continue;
    }
    const block = lineBlock(trimmed);
    if (block === null) {
      pending.push(line);
      continue;
    }
    endParagraph();
    if (block !== "blank") blocks.push(block);
  }
  endParagraph();
  return blocks;
}

/**
 * The text cut into pieces whose blocks are those of the whole text, in order. A cut falls only
 * at the end of a complete line after which no paragraph is pending and no fence is open, and
 * only once the piece holds at least `least` characters; so text added later never moves a cut
 * or changes the pieces before the last, and a growing answer's settled pieces can be parsed and
 * drawn once. Cutting starts at `from`, which must be 0 or where an earlier call cut the text.
 */
export function settledPieces(text: string, least: number, from = 0): string[] {
  const pieces: string[] = [];
  let pieceStart = from;
  let inFence = false;
  for (let lineStart = from; ; ) {
    const lineEnd = text.indexOf("\n", lineStart);
    if (lineEnd < 0) break;
    const trimmed = text.slice(lineStart, lineEnd).trim();
    lineStart = lineEnd + 1;
    const opensOrCloses = trimmed.startsWith(fence);
    if (opensOrCloses) inFence = !inFence;
    const settled = inFence ? false : opensOrCloses || lineBlock(trimmed) !== null;
    if (settled && lineStart - pieceStart >= least) {
      pieces.push(text.slice(pieceStart, lineStart));
      pieceStart = lineStart;
    }
  }
  pieces.push(text.slice(pieceStart));
  return pieces;
}

/**
 * The address a link may carry: an absolute web or mail address in its normalised form, or
 * null for anything else (scripts, data, files, custom handlers, relative paths).
 */
export function linkAddress(address: string): string | null {
  const trimmed = address.trim();
  return isOpenableAddress(trimmed) ? new URL(trimmed).href : null;
}

/**
 * Finds the next occurrence of a marker at or after a position. The walk only moves forward,
 * so a remembered answer stays right until the walk passes it; a line full of unclosed markers
 * is then read once instead of once per marker.
 */
function finder(text: string) {
  const remembered = new Map<string, { from: number; at: number }>();
  return (marker: string, from: number): number => {
    const last = remembered.get(marker);
    if (last !== undefined && from >= last.from && (last.at === -1 || last.at >= from)) return last.at;
    const at = text.indexOf(marker, from);
    remembered.set(marker, { from, at });
    return at;
  };
}

const markerStart = /[*`[]/g;

export function parseInline(text: string): Run[] {
  const runs: Run[] = [];
  const find = finder(text);
  let plain = "";
  const emit = (run: Run) => {
    if (plain !== "") runs.push({ kind: "text", text: plain });
    plain = "";
    runs.push(run);
  };
  let index = 0;
  while (index < text.length) {
    const character = text[index] as string;
    if (character === "*" && text[index + 1] === "*") {
      const close = find("**", index + 2);
      if (close < 0) {
        plain += "*";
        index += 1;
        continue;
      }
      emit({ kind: "strong", text: text.slice(index + 2, close) });
      index = close + 2;
    } else if (character === "`" && text[index + 1] === "`") {
      // An empty code piece is shown as its two back-ticks: as an element it would draw only
      // a blank box, and a long run of them would cost one element each.
      plain += "``";
      index += 2;
    } else if (character === "`" || character === "*") {
      const close = find(character, index + 1);
      if (close < 0) {
        plain += character;
        index += 1;
        continue;
      }
      emit({ kind: character === "`" ? "code" : "em", text: text.slice(index + 1, close) });
      index = close + 1;
    } else if (character === "[") {
      const close = find("]", index + 1);
      const end = close >= 0 && text[close + 1] === "(" ? find(")", close + 2) : -1;
      if (end < 0) {
        plain += character;
        index += 1;
        continue;
      }
      const label = text.slice(index + 1, close);
      const written = text.slice(close + 2, end);
      const address = linkAddress(written);
      if (address === null) plain += `${label} (${written})`;
      else emit({ kind: "link", label, address });
      index = end + 1;
    } else {
      // Plain text runs up to the next character that may open a marker.
      markerStart.lastIndex = index;
      const next = markerStart.exec(text)?.index ?? text.length;
      plain += text.slice(index, next);
      index = next;
    }
  }
  if (plain !== "") runs.push({ kind: "text", text: plain });
  return runs;
}
