// The session screen's header: the way back, what runs where, its ports, its GitHub branch, the
// Files toggle of an agent session, and ending it.
import { useState } from "react";
import { ChevronLeftIcon, FileTextIcon } from "lucide-react";
import { apiEndSession } from "@/core/api/sessions";
import { extractErrorText } from "@/core/display/errors";
import { agentDisplayName } from "@/core/display/vocabulary";
import type { SessionSummary } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import type { SessionRef } from "@/core/store/sessions/sessionsTypes";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { useOneAtATime } from "@/core/ui/one-at-a-time";
import { SessionPortButton } from "../ports/SessionPortButton";
import { GitHubPublishButton } from "./GitHubPublishButton";
import { onDevice, stoppedBadge, type OpenedSession } from "./sessionScreenModel";

/** What the agent's own stream adds to the header; empty for a terminal. */
export interface TranscriptFacts {
  title: string;
  agentInfo: string;
  filesCount: number;
}

export function SessionHeader({
  sessionRef,
  opened,
  family,
  facts,
  files,
}: {
  sessionRef: SessionRef;
  opened: OpenedSession;
  family: readonly SessionSummary[];
  facts: TranscriptFacts;
  /** The Files toggle, for agent sessions. */
  files?: { open: boolean; toggle: () => void };
}) {
  const showSession = useAppStore((s) => s.showSession);
  const setScreen = useAppStore((s) => s.setScreen);
  const [failure, setFailure] = useState<string | null>(null);
  const { device, session } = opened;
  const running = session?.state === "running";
  const agent = session ? agentDisplayName(session.agent) : "The agent";
  const subagent = session !== null && session.parentIdentifier !== "";
  const main = subagent ? family.find((member) => member.identifier === session.parentIdentifier) : undefined;
  const title = facts.title || session?.title || "";
  const badge = stoppedBadge(session);

  const ending = useOneAtATime();
  const end = () =>
    ending.run(async () => {
      setFailure(null);
      try {
        await apiEndSession(sessionRef.node, sessionRef.identifier);
      } catch (error) {
        setFailure(extractErrorText(error));
      }
    });

  return (
    <header className="no-select flex items-start gap-4 px-7 pt-5 pb-3" data-testid="session-header">
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        {main ? (
          <Button type="button" variant="muted" size="inline" className="w-fit gap-0.5" onClick={() => showSession({ node: main.node, identifier: main.identifier })}>
            <ChevronLeftIcon className="size-3.5" /> Main
          </Button>
        ) : (
          <Button type="button" variant="muted" size="inline" className="w-fit gap-0.5" onClick={() => setScreen("sessions")}>
            <ChevronLeftIcon className="size-3.5" /> Sessions
          </Button>
        )}
        <h1 className="flex flex-wrap items-baseline gap-x-1.5 text-lg leading-tight font-semibold" data-testid="session-title">
          {subagent ? (
            <>
              <span>{session.label || "Sub-agent"}</span>
              <span className="text-sm font-normal text-text-muted">sub-agent of Main · {agent}</span>
            </>
          ) : (
            <>
              {family.length > 1 && <span className="text-sm font-normal text-text-muted">Main ·</span>}
              <span>{title || (session ? agent : "Session")}</span>
              {title && session && <span className="text-sm font-normal text-text-muted">{agent}</span>}
            </>
          )}
          <span className="text-sm font-normal text-text-muted">on {onDevice(sessionRef, device)}</span>
          {badge && <Badge variant="outline">{badge}</Badge>}
        </h1>
        {session && (
          <p className="truncate text-xs text-text-muted">
            <span className="font-mono">{session.workspace}</span>
            {facts.agentInfo !== "" && ` · ${facts.agentInfo}`}
            {session.model !== "" && ` · ${session.model}`}
          </p>
        )}
        {failure && (
          <p className="text-xs text-red" data-testid="session-failure">
            {failure}
          </p>
        )}
      </div>
      <div className="flex shrink-0 flex-wrap items-center justify-end gap-2">
        {running &&
          session.ports.map((port) => (
            <SessionPortButton key={port} session={session} onThisDevice={device?.thisDevice ?? false} port={port} onFailure={setFailure} />
          ))}
        {session && session.repository !== "" && !subagent && (
          <GitHubPublishButton session={session} title={title} onFailure={setFailure} />
        )}
        {files && (
          <Button
            variant="outline"
            size="xs"
            title="Files this session read or changed"
            aria-pressed={files.open}
            className={cn(files.open && "bg-surface-raised")}
            onClick={files.toggle}
          >
            <FileTextIcon /> Files
            {facts.filesCount > 0 && <span className="text-text-faint">{facts.filesCount}</span>}
          </Button>
        )}
        {running && (
          <Button variant="danger" size="compact" disabled={ending.busy} onClick={() => void end()}>
            End session
          </Button>
        )}
      </div>
    </header>
  );
}
