// One item of the transcript, drawn by its kind.
import { memo, useState } from "react";
import { AlertTriangle, CircleAlert, Info, X } from "lucide-react";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { Spinner } from "@/core/ui/spinner";
import { MarkdownView } from "@/core/markdown/MarkdownView";
import type { TranscriptItem } from "@/sessions/transcript";
import { AttachmentChips } from "@/sessions/display/AttachmentChips";
import { LongMessage } from "@/sessions/display/LongMessage";
import { ElicitationCard } from "./ElicitationCard";
import { PlanEntries } from "./PlanEntries";
import { PermissionCard } from "./PermissionCard";
import { ToolCallCard } from "./ToolCallCard";
import { sideName, useTranscriptContext } from "./TranscriptContext";

type ItemOf<K extends TranscriptItem["kind"]> = Extract<TranscriptItem, { kind: K }>;

function UserMessage({ item }: { item: ItemOf<"user"> }) {
  const heldBack = item.blocks.some((block) => block.type === "text" && typeof block.text !== "string");
  return (
    <div className="flex flex-col items-end gap-1">
      {item.source === "replay" && <span className="text-[11px] text-text-faint">earlier</span>}
      {(item.text !== "" || heldBack) && (
        <div className="max-w-[85%] rounded-lg bg-surface-raised px-3 py-2 text-sm">
          <LongMessage text={item.text} blocks={item.blocks} markdown={false} />
        </div>
      )}
      <AttachmentChips blocks={item.blocks} alignEnd />
      {item.by !== "" && <span className="text-[11px] text-text-faint">{`from ${sideName(item.by)}`}</span>}
    </div>
  );
}

function Notice({ item, onDismiss }: { item: ItemOf<"notice">; onDismiss: (key: string) => void }) {
  const tone = item.severity === "error" ? "border-red/50 text-red" : item.severity === "warning" ? "border-amber/50 text-amber" : "border-border text-text-muted";
  const Icon = item.severity === "error" ? CircleAlert : item.severity === "warning" ? AlertTriangle : Info;
  return (
    <div role="note" className={cn("flex items-start gap-2 rounded-md border px-3 py-2 text-sm", tone)}>
      <Icon aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
      <div className="min-w-0 flex-1 text-text">
        {item.title !== "" && <div className="font-semibold">{item.title}</div>}
        <div className="whitespace-pre-wrap">{item.text}</div>
      </div>
      <Button type="button" variant="ghost" size="glyph" aria-label="Dismiss" title="Dismiss" onClick={() => onDismiss(item.key)}>
        <X className="size-3.5" />
      </Button>
    </div>
  );
}

function Compaction({ item }: { item: ItemOf<"compaction"> }) {
  const [open, setOpen] = useState(false);
  const label =
    item.status === "in_progress"
      ? "Compacting the conversation…"
      : item.status === "failed"
        ? `Compacting failed${item.error ? ` — ${item.error}` : ""}`
        : item.status === "cancelled"
          ? "Compacting stopped"
          : "The conversation was compacted";
  const line = (
    <span className="flex items-center gap-1.5">
      {item.status === "in_progress" && <Spinner />}
      {label}
    </span>
  );
  return (
    <div className="text-xs text-text-muted">
      {item.summary === "" ? line : (
        <Button type="button" variant="disclosure" size="flow" aria-expanded={open} onClick={() => setOpen(!open)}>
          {line}
        </Button>
      )}
      {open && item.summary !== "" && (
        <div className="mt-1 rounded-md border border-border px-3 py-2">
          <MarkdownView text={item.summary} />
        </div>
      )}
    </div>
  );
}

const Separator = ({ text }: { text: string }) => (
  <div className="flex items-center gap-2 text-[11px] text-text-faint">
    <span className="h-px flex-1 bg-border" />
    {text}
    <span className="h-px flex-1 bg-border" />
  </div>
);

export interface ItemViewProps {
  item: TranscriptItem;
  /** For a permission: whether its tool call is in the transcript. */
  toolCallShown?: boolean;
  onDismiss: (key: string) => void;
  onOpenSession?: ((identifier: string) => void) | undefined;
}

export const TranscriptItemView = memo(function TranscriptItemView({ item, toolCallShown = false, onDismiss, onOpenSession }: ItemViewProps) {
  const { agentName } = useTranscriptContext();
  switch (item.kind) {
    case "user":
      return <UserMessage item={item} />;
    case "agent":
      return (
        <div className="flex flex-col gap-1 text-sm">
          <LongMessage text={item.text} blocks={item.blocks} markdown />
          <AttachmentChips blocks={item.blocks} />
        </div>
      );
    case "thought":
      return (
        <details className="text-xs text-text-muted">
          <summary className="cursor-pointer select-none"> Thinking</summary>
          <div className="mt-1 whitespace-pre-wrap">{item.text}</div>
        </details>
      );
    case "tool":
      return <ToolCallCard item={item} onOpenSession={onOpenSession} />;
    case "plan":
      return (
        <div className="rounded-md border border-border px-3 py-2 text-sm">
          <div className="mb-1 font-medium">{item.source === "todos" ? "To-dos" : "Plan"}</div>
          <PlanEntries entries={item.entries} />
        </div>
      );
    case "permission":
      return <PermissionCard item={item} toolCallShown={toolCallShown} />;
    case "elicitation":
      return <ElicitationCard item={item} />;
    case "notice":
      return <Notice item={item} onDismiss={onDismiss} />;
    case "compaction":
      return <Compaction item={item} />;
    case "replay":
      if (item.phase === "start") return <Separator text={item.hidden ? `${agentName} took the conversation up again` : `The earlier conversation, from ${agentName}`} />;
      return item.hidden ? null : <Separator text="Continued here" />;
    case "turn":
      if (item.stopReason === "" || item.stopReason === "end_turn") return null;
      return <div className="text-xs text-text-faint">{item.stopReason === "cancelled" ? "Stopped." : `Stopped: ${item.stopReason.replaceAll("_", " ")}`}</div>;
    case "error":
      return <div className="text-sm text-red">{item.message}</div>;
  }
});
