// Renders an answer in the markdown subset. Every piece of text becomes a React text node,
// so markup in a message is shown, never interpreted.
import type { MouseEvent, ReactNode } from "react";
import { memo, useMemo, useRef } from "react";
import { cn } from "@/core/ui/cn";
import { openUrl } from "@/core/host/opener";
import { parseBlocks, parseInline, settledPieces, type Block, type Run } from "./parse";

/** The least length of a separately drawn piece of a long text. */
const PIECE_LENGTH = 2_048;

const headingSizes = ["text-[19px]", "text-[17px]"];

function openLink(event: MouseEvent<HTMLAnchorElement>, address: string) {
  // The page itself never navigates: the system opens the address.
  event.preventDefault();
  openUrl(address).catch(() => undefined);
}

function renderRun(run: Run, index: number): ReactNode {
  switch (run.kind) {
    case "text":
      return run.text;
    case "strong":
      return <strong key={index} className="font-semibold">{run.text}</strong>;
    case "em":
      return <em key={index}>{run.text}</em>;
    case "code":
      return <code key={index} className="inline">{run.text}</code>;
    case "link":
      return (
        <a key={index} href={run.address} className="cursor-pointer" onClick={(event) => openLink(event, run.address)}>
          {run.label}
        </a>
      );
  }
}

function Inline({ text }: { text: string }) {
  return <>{parseInline(text).map(renderRun)}</>;
}

function renderBlock(block: Block): ReactNode {
  switch (block.kind) {
    case "heading": {
      const Heading = `h${block.level}` as "h1";
      return (
        <Heading className={cn("m-0 font-semibold leading-6", headingSizes[block.level - 1] ?? "text-[15px]")}>
          <Inline text={block.text} />
        </Heading>
      );
    }
    case "paragraph":
      return <p className="m-0"><Inline text={block.text} /></p>;
    case "bullet":
      return (
        <div className="flex gap-2">
          <span>{block.marker}</span>
          <div className="min-w-0"><Inline text={block.text} /></div>
        </div>
      );
    case "quote":
      return (
        <div className="flex gap-1.5 text-text-muted">
          <span className="text-text-faint">▎</span>
          <div className="min-w-0"><Inline text={block.text} /></div>
        </div>
      );
    case "code":
      return <pre>{block.code}</pre>;
  }
}

const sameBlock = (a: Block, b: Block) => {
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  const keys = Object.keys(left);
  return keys.length === Object.keys(right).length && keys.every((key) => left[key] === right[key]);
};

/** One block, drawn again only when it changes: as an answer grows, that is its last block. */
const BlockView = memo(function BlockView({ block }: { block: Block }) {
  return renderBlock(block);
}, (before, after) => sameBlock(before.block, after.block));

/**
 * A piece's blocks in a box of their own, drawn again only when the piece changes (in a growing
 * answer, the last). The box matters as much as the memo: laying out a column costs the
 * browser time for each of its children, so a long answer's blocks in one column would make
 * every redraw of the last block slower than the one before.
 */
const Piece = memo(function Piece({ text }: { text: string }) {
  const blocks = parseBlocks(text);
  // An empty box would still take a gap in the column.
  return blocks.length === 0 ? null : <div className="markdown-piece">{blocks.map((block, index) => <BlockView key={index} block={block} />)}</div>;
});

/** The text's pieces; when it grew from the text drawn before, that text's settled pieces are kept, not cut again. */
function usePieces(text: string): string[] {
  const drawn = useRef({ text: "", settled: [] as string[], settledLength: 0 });
  return useMemo(() => {
    const before = drawn.current;
    // Compared as two slices: their equality test flattens a text built token by token once and
    // compares it in bulk, where `startsWith` walks such a text one character at a time.
    const settled = before.settledLength;
    const grew = settled > 0 && text.length >= settled && text.slice(0, settled) === before.text.slice(0, settled);
    const from = grew ? settled : 0;
    const pieces = [...(grew ? before.settled : []), ...settledPieces(text, PIECE_LENGTH, from)];
    const last = pieces.at(-1) as string;
    drawn.current = { text, settled: pieces.slice(0, -1), settledLength: text.length - last.length };
    return pieces;
  }, [text]);
}

export function MarkdownView({ text }: { text: string }) {
  const pieces = usePieces(text);
  return (
    <div className="markdown">
      {pieces.map((piece, index) => (
        <Piece key={index} text={piece} />
      ))}
    </div>
  );
}
