// One tool the model used on the way to its answer, with the files it returned.
import type { ToolEntry } from "@/core/store/chat/chatEntries";
import { cn } from "@/core/ui/cn";
import { ArtifactList } from "./ArtifactList";

function dotColour(entry: ToolEntry): string {
  if (!entry.finished) return "var(--text)";
  return entry.isError ? "#F87171" : "#4ADE80";
}

export function ToolActivityView({ entry }: { entry: ToolEntry }) {
  return (
    <div className="flex flex-col gap-1.5 py-1.5" data-testid="tool-activity">
      <div className="flex items-center gap-2">
        <span
          className={cn("size-[7px] shrink-0 rounded-full", !entry.finished && "tool-dot-pulse")}
          style={{ background: dotColour(entry) }}
        />
        <span className="text-[12px] text-text-muted">
          {entry.finished ? `used ${entry.name}` : `using ${entry.name}…`}
        </span>
      </div>
      {entry.isError && entry.note.trim() !== "" && (
        <div className="ml-[15px] text-[12px] text-text-faint">{entry.note}</div>
      )}
      {entry.artifacts.length > 0 && <ArtifactList artifacts={entry.artifacts} />}
    </div>
  );
}
