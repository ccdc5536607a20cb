// One tool call: a header that says what it did and how it went, and details on demand.
import { memo, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { ChevronRight } from "lucide-react";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import {
  classifyToolCall,
  isBlobReference,
  ownToolDisplayTitle,
  rawValueText,
  relativeToWorkspace,
  toolOutputText,
  type ContentBlock,
  type DiffEntry,
  type ToolCallItem,
} from "@/sessions/transcript";
import { AttachmentChips } from "@/sessions/display/AttachmentChips";
import { Counts, DiffView } from "@/sessions/diffs/DiffView";
import { useDiffTotals } from "@/sessions/diffs/useDiffHunks";
import { StatusIcon, ToolClassIcon } from "./icons";
import { ToolOutputView } from "./ToolOutputView";
import { useTranscriptContext } from "./TranscriptContext";
import { relativeText, useToolFocus } from "./viewState";

export function Disclosure({ label, children, initiallyOpen = false }: { label: string; children: ReactNode; initiallyOpen?: boolean }) {
  return (
    <details open={initiallyOpen} className="text-xs">
      <summary className="cursor-pointer text-text-muted select-none">{label}</summary>
      <div className="mt-1">{children}</div>
    </details>
  );
}

/** The raw input (or output) of a call as JSON. */
export function RawValue({ value }: { value: unknown }) {
  return <pre className="max-h-64 overflow-auto rounded-md bg-surface-raised px-2 py-1 font-mono text-xs">{rawValueText(value)}</pre>;
}

function DiffCounts({ diffs, open }: { diffs: readonly DiffEntry[]; open: boolean }) {
  const { added, removed } = useDiffTotals(diffs, open);
  return added === 0 && removed === 0 ? null : <Counts added={added} removed={removed} />;
}

function useOpenState(item: ToolCallItem, terminalLike: boolean) {
  const [open, setOpen] = useState(terminalLike && item.status === "in_progress");
  const automatic = useRef({ byHand: false, openedByItself: open });
  const previous = useRef(item.status);
  useEffect(() => {
    const was = previous.current;
    previous.current = item.status;
    const auto = automatic.current;
    if (auto.byHand || was === item.status) return;
    if (item.status === "in_progress" && terminalLike && !open) {
      auto.openedByItself = true;
      setOpen(true);
    } else if (item.status === "completed" && auto.openedByItself && open) {
      const code = item.terminal?.exitCode ?? null;
      if (code === null || code === 0) {
        auto.openedByItself = false;
        setOpen(false);
      }
    }
  }, [item.status, item.terminal, terminalLike, open]);
  const toggle = () => {
    automatic.current.byHand = true;
    setOpen((value) => !value);
  };
  return { open, setOpen, toggle };
}

interface ToolCallCardProps {
  item: ToolCallItem;
  onOpenSession?: ((identifier: string) => void) | undefined;
}

export const ToolCallCard = memo(function ToolCallCard({ item, onOpenSession }: ToolCallCardProps) {
  const { abilities, workspace, openFile } = useTranscriptContext();
  const focus = useToolFocus();
  const card = useRef<HTMLDivElement>(null);
  const toolClass = classifyToolCall(item);
  const running = item.status === "pending" || item.status === "in_progress";
  const diffs = useMemo(() => item.content.filter((entry): entry is DiffEntry => entry.type === "diff"), [item.content]);
  const blocks: ContentBlock[] = [];
  for (const entry of item.content) if (entry.type === "content" && entry.block.type !== "text") blocks.push(entry.block);
  const output = toolOutputText(item);
  const terminalLike = toolClass === "execute" || item.terminal !== null;
  const hasDetails =
    output !== "" || diffs.length > 0 || blocks.length > 0 || item.rawInput !== null || item.rawOutput !== null || item.command !== "";
  const { open, setOpen, toggle } = useOpenState(item, terminalLike);

  useEffect(() => {
    if (focus === null || focus.toolCallId !== item.id || focus.handled.counter >= focus.counter) return;
    focus.handled.counter = focus.counter;
    setOpen(true);
    card.current?.scrollIntoView?.({ block: "center", behavior: "smooth" });
  }, [focus, item.id, setOpen]);

  const title = relativeText(ownToolDisplayTitle(item), workspace);
  const linkable = item.path !== "" && abilities.canReadFiles && toolClass !== "execute";
  const relativePath = relativeToWorkspace(item.path, workspace);
  const detail = relativeText(item.detail, workspace);
  const exitCode = item.terminal?.exited ? item.terminal.exitCode : null;

  return (
    <div id={`tool-${item.id}`} ref={card} data-tool-status={item.status} className="rounded-md border border-border bg-surface text-sm">
      <div className="flex min-w-0 items-center gap-1.5 px-2 py-1.5">
        <Button
          type="button"
          variant="disclosure"
          size="flow"
          aria-expanded={hasDetails ? open : undefined}
          disabled={!hasDetails}
          onClick={toggle}
          className="min-w-0"
        >
          <ChevronRight aria-hidden="true" className={cn("size-3.5 shrink-0 transition-transform", open && "rotate-90", !hasDetails && "opacity-0")} />
          <ToolClassIcon toolClass={toolClass} />
          <span className="truncate font-medium">{title}</span>
        </Button>
        {linkable
          ? relativePath !== title && (
              <Button type="button" variant="path" size="line" title={`Open ${relativePath}`} onClick={() => openFile(item.path)} className="text-text-muted">
                {relativePath}
              </Button>
            )
          : detail !== "" && detail !== title && <span className="truncate font-mono text-xs text-text-muted">{detail}</span>}
        <span className="ml-auto flex shrink-0 items-center gap-2 text-xs">
          {diffs.length > 0 && <DiffCounts diffs={diffs} open={open} />}
          {exitCode !== null && exitCode !== 0 && <span className="text-red">{`exit ${exitCode}`}</span>}
          {item.status === "cancelled" && <span className="text-text-faint">stopped</span>}
          {item.subagent !== "" && onOpenSession && (
            <Button type="button" variant="reveal" size="text" onClick={() => onOpenSession(item.subagent)}>
              Open sub-agent
            </Button>
          )}
          <StatusIcon status={item.status} />
        </span>
      </div>
      {open && hasDetails && (
        <div className="flex flex-col gap-2 border-t border-border px-2 py-2">
          {item.command !== "" && (
            <div className="font-mono text-xs" title={item.terminal?.cwd || undefined}>{`$ ${item.command}`}</div>
          )}
          {diffs.map((diff, index) => (
            <DiffView key={index} entry={diff} />
          ))}
          {terminalLike ? (
            <ToolOutputView output={output} terminal={item.terminal} running={running} />
          ) : (
            output !== "" && diffs.length === 0 && <pre className="max-h-72 overflow-auto rounded-md bg-surface-raised px-2 py-1 text-xs whitespace-pre-wrap">{output}</pre>
          )}
          <AttachmentChips blocks={blocks} />
          {item.locations.length > 1 && (
            <div className="flex flex-wrap gap-1">
              {item.locations.map((location, index) => (
                <Button key={index} type="button" variant="raised" size="tiny" className="font-mono" onClick={() => openFile(location.path)}>
                  {relativeToWorkspace(location.path, workspace) + (location.line !== null ? `:${location.line}` : "")}
                </Button>
              ))}
            </div>
          )}
          {item.rawInput !== null && (
            <Disclosure label="Input">
              <RawValue value={item.rawInput} />
            </Disclosure>
          )}
          {item.rawOutput !== null && typeof item.rawOutput !== "string" && !isBlobReference(item.rawOutput) && (
            <Disclosure label="Raw output">
              <RawValue value={item.rawOutput} />
            </Disclosure>
          )}
        </div>
      )}
    </div>
  );
});

