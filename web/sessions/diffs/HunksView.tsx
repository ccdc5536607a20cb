// The hunks of one changed file, unified or side by side, the first 400 lines until asked for all.
import { useState } from "react";
import type { Hunk } from "@/sessions/transcript";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { readDiffLayout, storeDiffLayout, type DiffLayout } from "./diffLayout";
import { capHunks, DIFF_LINE_CAP, hunkLineCount, numberLines, pairSideBySide, type SideCell } from "./hunkRows";

const rowTint = (marker: string) => (marker === "+" ? "bg-tool-success/12" : marker === "-" ? "bg-red/12" : "");
const number = (value: number | null) => (value === null ? "" : String(value));

function HunkHeader({ hunk }: { hunk: Hunk }) {
  return (
    <div className="bg-surface-raised px-2 text-text-faint">
      {`@@ \u2212${hunk.oldStart},${hunk.oldLines} +${hunk.newStart},${hunk.newLines} @@`}
    </div>
  );
}

function UnifiedHunk({ hunk }: { hunk: Hunk }) {
  return (
    <>
      <HunkHeader hunk={hunk} />
      {numberLines(hunk).map((line, index) => (
        <div key={index} data-marker={line.marker} className={cn("flex", rowTint(line.marker))}>
          <span className="w-10 shrink-0 pr-1 text-right text-text-faint select-none">{number(line.oldNumber)}</span>
          <span className="w-10 shrink-0 pr-1 text-right text-text-faint select-none">{number(line.newNumber)}</span>
          <span className="w-4 shrink-0 text-center select-none">{line.marker === " " ? "" : line.marker}</span>
          <span className="whitespace-pre">{line.text}</span>
        </div>
      ))}
    </>
  );
}

function Side({ cell }: { cell: SideCell | null }) {
  if (cell === null) return <div data-side="empty" className="flex min-w-0 flex-1 bg-grey/10" />;
  return (
    <div data-side={cell.marker} className={cn("flex min-w-0 flex-1", rowTint(cell.marker))}>
      <span className="w-10 shrink-0 pr-1 text-right text-text-faint select-none">{cell.number}</span>
      <span className="overflow-hidden whitespace-pre">{cell.text}</span>
    </div>
  );
}

function SplitHunk({ hunk }: { hunk: Hunk }) {
  return (
    <>
      <HunkHeader hunk={hunk} />
      {pairSideBySide(hunk).map((row, index) => (
        <div key={index} className="flex gap-px">
          <Side cell={row.left} />
          <Side cell={row.right} />
        </div>
      ))}
    </>
  );
}

export function HunksView({ hunks }: { hunks: readonly Hunk[] }) {
  const [layout, setLayout] = useState<DiffLayout>(readDiffLayout);
  const [all, setAll] = useState(false);
  const total = hunkLineCount(hunks);
  if (hunks.length === 0) return <div className="px-2 py-1 text-xs text-text-faint">No change in the text.</div>;
  const shown = all ? hunks : capHunks(hunks, DIFF_LINE_CAP);
  const choose = (next: DiffLayout) => {
    storeDiffLayout(next);
    setLayout(next);
  };
  const Draw = layout === "split" ? SplitHunk : UnifiedHunk;
  return (
    <div className="text-xs">
      <div className="flex gap-1 px-1 py-1">
        {(["unified", "split"] as const).map((choice) => (
          <Button
            key={choice}
            type="button"
            variant="toggle"
            size="tiny"
            className="rounded-sm text-text-faint"
            aria-pressed={layout === choice}
            onClick={() => choose(choice)}
          >
            {choice === "unified" ? "Unified" : "Side by side"}
          </Button>
        ))}
      </div>
      <div className="max-h-[32rem] overflow-auto font-mono">
        {shown.map((hunk, index) => (
          <Draw key={index} hunk={hunk} />
        ))}
      </div>
      {!all && total > DIFF_LINE_CAP && (
        <Button type="button" variant="reveal" size="text" className="px-2 py-1" onClick={() => setAll(true)}>
          {`Show all ${total} lines`}
        </Button>
      )}
    </div>
  );
}
