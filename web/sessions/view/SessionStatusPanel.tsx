// What is waiting: requests for the user, the open plan, changed files, compaction and the
// prompts queued behind the current step.
import { useMemo, useState } from "react";
import { ChevronRight, FilePen, X } from "lucide-react";
import { apiRemoveQueuedPrompt } from "@/core/api/sessions";
import { errorMessageOr } from "@/core/display/errors";
import { Button } from "@/core/ui/button";
import { Spinner } from "@/core/ui/spinner";
import { filesTouched, type PlanEntry, type QueuedPrompt, type Transcript } from "@/sessions/transcript";
import { AttachmentChips } from "@/sessions/display/AttachmentChips";
import { PlanEntries } from "./PlanEntries";
import { useTranscriptContext } from "./TranscriptContext";

export const requestElementId = (kind: "permission" | "elicitation", request: string) => `${kind}-${request}`;

function lastPlan(transcript: Transcript): readonly PlanEntry[] | null {
  for (let index = transcript.items.length - 1; index >= 0; index -= 1) {
    const item = transcript.items[index]!;
    if (item.kind === "plan") return item.entries;
  }
  return null;
}

function PlanRow({ entries }: { entries: readonly PlanEntry[] }) {
  const [open, setOpen] = useState(false);
  const done = entries.filter((entry) => entry.status === "completed").length;
  const current = entries.find((entry) => entry.status === "in_progress");
  return (
    <div>
      <Button type="button" variant="disclosure" size="inline" aria-expanded={open} onClick={() => setOpen(!open)}>
        <ChevronRight aria-hidden="true" className={open ? "size-3.5 rotate-90" : "size-3.5"} />
        {`Plan ${done}/${entries.length}`}
        {current && <span className="truncate text-text-muted">{` · Current: ${current.content}`}</span>}
      </Button>
      {open && (
        <div className="mt-1 max-h-32 overflow-auto pl-5">
          <PlanEntries entries={entries} />
        </div>
      )}
    </div>
  );
}

function QueuedRow({ prompt }: { prompt: QueuedPrompt }) {
  const { node, identifier, abilities } = useTranscriptContext();
  const [removing, setRemoving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  async function remove() {
    setRemoving(true);
    setError(null);
    try {
      await apiRemoveQueuedPrompt(node, identifier, prompt.id);
    } catch (failure) {
      setError(errorMessageOr(failure, "could not remove it"));
    } finally {
      setRemoving(false);
    }
  }
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-center gap-2 text-xs">
        <span className="truncate">{prompt.text || "(attachments)"}</span>
        <span className="shrink-0 text-text-faint">queued — sent when this step ends</span>
        {abilities.canDequeue && (
          <Button
            type="button"
            variant="ghost"
            size="glyph"
            title="Remove — it is not sent"
            aria-label="Remove the queued message"
            disabled={removing}
            onClick={() => void remove()}
            className="ml-auto"
          >
            {removing ? <Spinner /> : <X className="size-3.5" />}
          </Button>
        )}
      </div>
      {error !== null && <div className="text-xs text-red">{error}</div>}
      <AttachmentChips blocks={prompt.blocks} />
    </div>
  );
}

export interface SessionStatusPanelProps {
  transcript: Transcript;
  onOpenFiles: () => void;
  /** Scrolls the element of a waiting request (its id) into view. */
  onShowRequest: (elementId: string) => void;
}

export function SessionStatusPanel({ transcript, onOpenFiles, onShowRequest }: SessionStatusPanelProps) {
  const { session } = transcript;
  const waiting = useMemo(() => {
    const rows: { id: string; text: string }[] = [];
    // Sets, so that thousands of open requests are not searched once per item.
    const permissions = new Set(session.pendingPermissions);
    const elicitations = new Set(session.pendingElicitations);
    for (const item of transcript.items) {
      if (item.kind === "permission" && permissions.has(item.request)) {
        rows.push({ id: requestElementId("permission", item.request), text: item.title });
      } else if (item.kind === "elicitation" && elicitations.has(item.request)) {
        rows.push({ id: requestElementId("elicitation", item.request), text: item.message || "a question" });
      }
    }
    return rows;
  }, [transcript.items, session.pendingPermissions, session.pendingElicitations]);
  const plan = useMemo(() => lastPlan(transcript), [transcript]);
  const openPlan = plan !== null && plan.length > 0 && plan.some((entry) => entry.status !== "completed") ? plan : null;
  const changed = useMemo(() => filesTouched(transcript).filter((file) => file.edits > 0).length, [transcript]);
  if (waiting.length === 0 && openPlan === null && changed === 0 && !session.compacting && session.queued.length === 0) return null;
  return (
    <div aria-label="Session status" className="flex flex-col gap-1.5 rounded-md border border-border bg-surface px-3 py-2">
      {waiting.map((row) => (
        <div key={row.id} className="flex items-center gap-2 text-xs">
          <span className="min-w-0 truncate">
            <span className="font-medium text-amber">Waiting for you</span>
            {` — ${row.text}`}
          </span>
          <Button type="button" variant="reveal" size="text" className="ml-auto shrink-0" onClick={() => onShowRequest(row.id)}>
            Show
          </Button>
        </div>
      ))}
      {openPlan !== null && <PlanRow entries={openPlan} />}
      {changed > 0 && (
        <Button type="button" variant="muted" size="inline" className="justify-start gap-1.5" onClick={onOpenFiles}>
          <FilePen aria-hidden="true" className="size-3.5" />
          {`${changed} ${changed === 1 ? "file" : "files"} changed`}
        </Button>
      )}
      {session.compacting && (
        <div className="flex items-center gap-1.5 text-xs text-text-muted">
          <Spinner /> Compacting the conversation…
        </div>
      )}
      {session.queued.map((prompt) => (
        <QueuedRow key={prompt.id} prompt={prompt} />
      ))}
    </div>
  );
}
