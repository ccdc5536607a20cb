// A permission request: what the agent wants to do, and one button per choice it offered.
import { useState } from "react";
import { Check, CheckCheck, X, Ban } from "lucide-react";
import { apiAnswerPermission } from "@/core/api/sessions";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { MarkdownView } from "@/core/markdown/MarkdownView";
import { displayText, type ContentBlock, type PermissionOption, type TranscriptItem } from "@/sessions/transcript";
import { AttachmentChips } from "@/sessions/display/AttachmentChips";
import { DiffView } from "@/sessions/diffs/DiffView";
import { PatchFiles } from "@/sessions/diffs/PatchFiles";
import { Disclosure, RawValue } from "./ToolCallCard";
import { sideName, useTranscriptContext } from "./TranscriptContext";
import { relativeText, useAnswer } from "./viewState";

type PermissionItem = Extract<TranscriptItem, { kind: "permission" }>;

const optionIcons: Record<string, typeof Check> = { allow_once: Check, allow_always: CheckCheck, reject_once: X, reject_always: Ban };

function optionVariant(kind: string) {
  if (kind === "allow_once") return "default" as const;
  return kind.startsWith("allow") ? ("secondary" as const) : ("outline" as const);
}

function answeredText(item: PermissionItem): string {
  const resolved = item.resolved!;
  if (resolved.cancelled) return `Not answered — ${resolved.by ? sideName(resolved.by) : "cancelled"}`;
  const chosen = item.options.find((option) => option.optionId === resolved.option)?.name ?? resolved.option;
  return resolved.by ? `${chosen} — from ${sideName(resolved.by)}` : chosen;
}

export function PermissionCard({ item, toolCallShown }: { item: PermissionItem; toolCallShown: boolean }) {
  const { node, identifier, workspace, showTool } = useTranscriptContext();
  const answer = useAnswer();
  const [sending, setSending] = useState(false);
  const title = relativeText(item.title, workspace);
  const detail = item.detail !== "" && item.detail !== item.command ? relativeText(item.detail, workspace) : "";
  const texts: string[] = [];
  const blocks: ContentBlock[] = [];
  for (const entry of item.content) {
    if (entry.type !== "content") continue;
    if (entry.block.type === "text") {
      const text = displayText(entry.block.text);
      if (text.trim() !== "") texts.push(text);
    } else blocks.push(entry.block);
  }
  const hasDetails = item.command !== "" || item.diffs.length > 0 || item.patch !== "" || item.plan !== "" || texts.length > 0 || blocks.length > 0;

  async function choose(option: PermissionOption) {
    setSending(true);
    await answer(() => apiAnswerPermission(node, identifier, item.request, option.optionId));
    setSending(false);
  }

  return (
    <div
      id={`permission-${item.request}`}
      data-answered={item.resolved !== null}
      className={cn("flex flex-col gap-2 rounded-md border p-3 text-sm", item.resolved === null ? "border-amber/60 bg-amber/8" : "border-border bg-surface")}
    >
      <div className="flex items-start gap-2">
        <div className="min-w-0 flex-1">
          <div className="font-medium break-words">{title}</div>
          {detail !== "" && <div className="font-mono text-xs break-words text-text-muted">{detail}</div>}
        </div>
        {toolCallShown && (
          <Button type="button" variant="reveal" size="inline" onClick={() => showTool(item.toolCallId)}>
            Show the tool call
          </Button>
        )}
      </div>
      {item.command !== "" && <div className="font-mono text-xs">{`$ ${item.command}`}</div>}
      {item.diffs.map((diff, index) => (
        <DiffView key={index} entry={diff} />
      ))}
      {item.patch !== "" && <PatchFiles patch={item.patch} />}
      {item.plan !== "" && <MarkdownView text={item.plan} />}
      {item.diffs.length === 0 &&
        texts.map((text, index) => (
          <pre key={index} className="max-h-64 overflow-auto rounded-md bg-surface-raised px-2 py-1 text-xs whitespace-pre-wrap">
            {text}
          </pre>
        ))}
      <AttachmentChips blocks={blocks} />
      {item.rawInput !== null && (
        <Disclosure label={hasDetails ? "Everything it sent" : "What it asks to do"} initiallyOpen={!hasDetails}>
          <RawValue value={item.rawInput} />
        </Disclosure>
      )}
      {item.resolved === null ? (
        item.options.length === 0 ? (
          <div className="text-xs text-text-muted">The agent offered no choices.</div>
        ) : (
          <div className="flex flex-wrap gap-2">
            {item.options.map((option) => {
              const Icon = optionIcons[option.kind] ?? Check;
              return (
                <Button key={option.optionId} size="sm" variant={optionVariant(option.kind)} disabled={sending} onClick={() => void choose(option)}>
                  <Icon aria-hidden="true" />
                  {option.name}
                </Button>
              );
            })}
          </div>
        )
      ) : (
        <div className="text-xs text-text-muted">{answeredText(item)}</div>
      )}
    </div>
  );
}
