// A question of the agent: a page to open, or a form to fill in, answered with accept, decline
// or cancel.
import { useState } from "react";
import { apiAnswerElicitation, type ElicitationAction } from "@/core/api/sessions";
import { isOpenableAddress, openUrl } from "@/core/host/opener";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { elicitationDefaults, validateElicitationForm, type FormValue, type TranscriptItem } from "@/sessions/transcript";
import { ElicitationFieldInput } from "./ElicitationFieldInput";
import { sideName, useTranscriptContext } from "./TranscriptContext";
import { useAnswer } from "./viewState";

type ElicitationItem = Extract<TranscriptItem, { kind: "elicitation" }>;

function hostOf(url: string): string {
  try {
    return new URL(url).host || url;
  } catch {
    return url;
  }
}

const valueText = (value: unknown) => (Array.isArray(value) ? value.map(String).join(", ") : String(value));

function answeredText(item: ElicitationItem): string {
  const resolved = item.resolved!;
  if (resolved.cancelled) return `Not answered — ${resolved.by ? sideName(resolved.by) : "cancelled"}`;
  const verb = resolved.action === "accept" ? "Answered" : resolved.action === "decline" ? "Declined" : "Cancelled";
  let text = resolved.by ? `${verb} — from ${sideName(resolved.by)}` : verb;
  const entries = resolved.action === "accept" && resolved.content !== null ? Object.entries(resolved.content) : [];
  if (entries.length > 0) text += ` · ${entries.map(([name, value]) => `${name}: ${valueText(value)}`).join(" · ")}`;
  return text;
}

/** Every field that is set and not empty; number fields as numbers. */
export function formContent(item: ElicitationItem, values: Readonly<Record<string, FormValue>>): Record<string, unknown> {
  const content: Record<string, unknown> = {};
  for (const field of item.fields) {
    const value = values[field.name];
    if (value === undefined || value === null || value === "") continue;
    content[field.name] = (field.type === "number" || field.type === "integer") && typeof value === "string" ? Number(value) : value;
  }
  return content;
}

export function ElicitationCard({ item }: { item: ElicitationItem }) {
  const { node, identifier, abilities, agentName } = useTranscriptContext();
  const answer = useAnswer();
  const [values, setValues] = useState<Record<string, FormValue>>(() => elicitationDefaults(item.fields));
  const [attempted, setAttempted] = useState(false);
  const [sending, setSending] = useState(false);
  const messages = attempted ? validateElicitationForm(item.fields, values) : {};
  const open = item.resolved === null;
  // Only a page the system may open gets "Open"; anything else is shown as text.
  const openable = item.mode === "url" && isOpenableAddress(item.url);

  async function send(action: ElicitationAction, content?: Record<string, unknown>) {
    setSending(true);
    await answer(() => apiAnswerElicitation(node, identifier, item.request, action, content));
    setSending(false);
  }
  function submit() {
    setAttempted(true);
    if (Object.keys(validateElicitationForm(item.fields, values)).length > 0) return;
    void send("accept", formContent(item, values));
  }
  async function openPage() {
    await openUrl(item.url);
    await send("accept");
  }

  return (
    <div
      id={`elicitation-${item.request}`}
      data-answered={!open}
      className={cn("flex flex-col gap-2 rounded-md border p-3 text-sm", open ? "border-blue/60 bg-blue/8" : "border-border bg-surface")}
    >
      <div className="font-medium break-words">{item.message || `${agentName} asks`}</div>
      {item.mode === "url" && <div className="text-xs break-all text-text-muted">{`It wants you to open a page on ${hostOf(item.url)}`}</div>}
      {item.mode === "form" &&
        item.fields.map((field) => (
          <ElicitationFieldInput
            key={field.name}
            field={field}
            value={values[field.name]}
            message={messages[field.name]}
            disabled={!open || sending || !abilities.canElicit}
            onChange={(value) => setValues((current) => ({ ...current, [field.name]: value }))}
          />
        ))}
      {open && abilities.canElicit && (
        <div className="flex flex-wrap gap-2">
          {openable && (
            <Button size="sm" disabled={sending} onClick={() => void openPage()}>
              {` Open ${hostOf(item.url)}`}
            </Button>
          )}
          {item.mode === "form" && (
            <Button size="sm" disabled={sending} onClick={submit}>
              Submit
            </Button>
          )}
          <Button size="sm" variant="outline" disabled={sending} onClick={() => void send("decline")}>
            Decline
          </Button>
          <Button size="sm" variant="outline" disabled={sending} onClick={() => void send("cancel")}>
            Cancel
          </Button>
        </div>
      )}
      {open && !abilities.canElicit && (
        <div className="text-xs text-text-muted">Answer it on the device the session runs on — its Tesselyn cannot take answers from here yet.</div>
      )}
      {!open && <div className="text-xs text-text-muted">{answeredText(item)}</div>}
    </div>
  );
}
