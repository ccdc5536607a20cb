// An agent session on the session screen: its event stream folded into the transcript, the header
// with what the transcript adds (title, agent, files), and the conversation view.
import { useMemo, useState } from "react";
import { agentDisplayName } from "@/core/display/vocabulary";
import type { SessionSummary } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import type { SessionRef } from "@/core/store/sessions/sessionsTypes";
import { useSessionEvents } from "../events/useSessionEvents";
import { filesTouched, type Transcript } from "../transcript";
import { SessionConversationView } from "../view/SessionConversationView";
import { FamilyTabs } from "./FamilyTabs";
import { SessionHeader, type TranscriptFacts } from "./SessionHeader";
import { abilitiesOf, canContinueOpened, type OpenedSession } from "./sessionScreenModel";

export function transcriptFacts(transcript: Transcript): TranscriptFacts {
  const info = transcript.session.agentInfo;
  const name = info ? info.title || info.name : "";
  return {
    title: transcript.session.title,
    agentInfo: info && name ? (info.version ? `${name} ${info.version}` : name) : "",
    filesCount: filesTouched(transcript).length,
  };
}

export function AgentSessionScreen({
  sessionRef,
  opened,
  family,
}: {
  sessionRef: SessionRef;
  opened: OpenedSession;
  family: readonly SessionSummary[];
}) {
  const showSession = useAppStore((s) => s.showSession);
  const [filesOpen, setFilesOpen] = useState(false);
  const { device, session } = opened;
  const running = session?.state === "running";
  const abilities = useMemo(() => abilitiesOf(device), [device]);
  const { transcript, endReason } = useSessionEvents(sessionRef.node, sessionRef.identifier, {
    enabled: true,
    compact: abilities.hasHistory,
    running,
  });
  const facts = useMemo(() => transcriptFacts(transcript), [transcript]);
  return (
    <>
      <SessionHeader
        sessionRef={sessionRef}
        opened={opened}
        family={family}
        facts={facts}
        files={{ open: filesOpen, toggle: () => setFilesOpen(!filesOpen) }}
      />
      {family.length > 1 && <FamilyTabs family={family} current={sessionRef.identifier} />}
      <div className="flex min-h-0 flex-1">
        <SessionConversationView
          node={sessionRef.node}
          identifier={sessionRef.identifier}
          transcript={transcript}
          endReason={endReason}
          running={running}
          canContinue={canContinueOpened(opened)}
          abilities={abilities}
          agentName={session ? agentDisplayName(session.agent) : "The agent"}
          workspace={session?.workspace ?? ""}
          filesOpen={filesOpen}
          onOpenFiles={() => setFilesOpen(true)}
          onCloseFiles={() => setFilesOpen(false)}
          onOpenSession={(identifier) => showSession({ node: sessionRef.node, identifier })}
        />
      </div>
    </>
  );
}
