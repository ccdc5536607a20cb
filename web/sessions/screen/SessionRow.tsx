// One session on the Sessions screen: what runs where, its state, its ports and the way in.
import { memo, useState } from "react";
import { CornerDownRightIcon, Trash2Icon } from "lucide-react";
import { relativeTime } from "@/core/display/times";
import { agentDisplayName } from "@/core/display/vocabulary";
import { sessionNeedsYou } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { DeleteSessionDialog } from "../list/DeleteSessionDialog";
import { toneColour } from "@/core/ui/sidebar-entry";
import { sameEntry, type SessionEntry } from "../list/grouping";
import { SessionPortButton } from "../ports/SessionPortButton";

/** The third line: how it runs or why it stopped, then when, who started it and who watches. */
export function sessionStateLine(entry: SessionEntry, now = Date.now()): string {
  const { session } = entry;
  const running = session.state === "running";
  let line = running
    ? "running"
    : session.interrupted
      ? "interrupted — its device's Tesselyn stopped"
      : session.reason || session.state;
  if (!running && session.endedAt !== "") line += ` · ${relativeTime(session.endedAt, "", now)}`;
  if (session.callerName !== "") line += ` · started from ${session.callerName}`;
  if (session.attachedClients > 0) line += ` · ${session.attachedClients} watching`;
  return line;
}

export const canContinueSession = (entry: SessionEntry) =>
  entry.session.state !== "running" && entry.session.kind === "agent" && entry.session.canContinue && entry.device.canResume;

function SessionRowContent({ entry, place }: { entry: SessionEntry; place: string }) {
  const showSession = useAppStore((s) => s.showSession);
  const [portFailure, setPortFailure] = useState<string | null>(null);
  const [deleting, setDeleting] = useState(false);
  const { session } = entry;
  const running = session.state === "running";
  const agent = agentDisplayName(session.agent);
  const canContinue = canContinueSession(entry);
  const open = () => showSession({ node: session.node, identifier: session.identifier });

  return (
    <div
      className={cn("flex items-start gap-3 px-4 py-3", entry.subagent && "pl-10")}
      data-testid="session-row"
      data-session={session.identifier}
    >
      {entry.subagent && <CornerDownRightIcon className="mt-0.5 size-3.5 shrink-0 text-text-faint" />}
      <span
        className="mt-1.5 size-2 shrink-0 rounded-full"
        style={{ background: running ? toneColour.success : toneColour.faint }}
      />
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <div className="flex flex-wrap items-center gap-1.5 text-[13px]">
          {entry.subagent ? (
            <span className="font-medium">
              {session.label || "Sub-agent"} <span className="text-text-muted">sub-agent · {agent}</span>
            </span>
          ) : (
            <span className="font-medium">
              {session.title ? (
                <>
                  {session.title} <span className="text-text-muted">{agent}</span>
                </>
              ) : (
                agent
              )}
            </span>
          )}
          <span className="text-text-muted">{place}</span>
          {entry.hasSubagents && <Badge variant="secondary">Main</Badge>}
          {sessionNeedsYou(session) && (
            <Badge variant="outline" style={{ color: toneColour.amber, borderColor: toneColour.amber }}>
              Waiting for you
            </Badge>
          )}
          {session.model !== "" && <span className="text-xs text-text-faint">{session.model}</span>}
        </div>
        <div className="truncate font-mono text-xs text-text-muted">{session.workspace}</div>
        <div className="text-xs text-text-faint">{sessionStateLine(entry)}</div>
        {portFailure && <div className="text-xs text-red">{portFailure}</div>}
        {running && session.ports.length > 0 && (
          <div className="mt-1 flex flex-wrap gap-1.5">
            {session.ports.map((port) => (
              <SessionPortButton
                key={port}
                session={session}
                onThisDevice={entry.device.thisDevice}
                port={port}
                onFailure={setPortFailure}
              />
            ))}
          </div>
        )}
      </div>
      <div className="flex shrink-0 items-center gap-1.5">
        {!running && (
          <Button variant="ghost" size="icon-sm" title="Delete from history" aria-label="Delete from history" onClick={() => setDeleting(true)}>
            <Trash2Icon />
          </Button>
        )}
        <Button
          size="sm"
          variant={running || canContinue ? "default" : "outline"}
          title={canContinue ? `Open it and send a message — ${agent} takes the conversation up again` : undefined}
          onClick={open}
        >
          {running ? "Open" : canContinue ? "Continue" : "Transcript"}
        </Button>
      </div>
      {deleting && <DeleteSessionDialog entry={entry} onClose={() => setDeleting(false)} />}
    </div>
  );
}

// Re-rendered only when what it shows changed, so one session's update redraws one row.
export const SessionRow = memo(SessionRowContent, (a, b) => a.place === b.place && sameEntry(a.entry, b.entry));
