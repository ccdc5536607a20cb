// The live session view on a page of its own: the event hook feeding the conversation view of
// one session of the stand-in daemon, as the session screen will host it.
import { StrictMode, useState } from "react";
import { createRoot } from "react-dom/client";
import "@/shell/styles.css";
import type { SessionAbilities } from "@/core/records/sessions";
import { useSessionEvents } from "@/sessions/events/useSessionEvents";
import { SessionConversationView } from "@/sessions/view/SessionConversationView";

const abilities: SessionAbilities = {
  canAttachFiles: true,
  canQueue: true,
  canDequeue: true,
  canConfigure: true,
  canElicit: true,
  hasHistory: true,
  canReadFiles: true,
  canResume: true,
};

function Page() {
  const [filesOpen, setFilesOpen] = useState(false);
  const { transcript, endReason } = useSessionEvents("local", "s-agent-1", { enabled: true, compact: true, running: true });
  return (
    <SessionConversationView
      node="local"
      identifier="s-agent-1"
      transcript={transcript}
      endReason={endReason}
      running
      canContinue={false}
      abilities={abilities}
      agentName="Codex"
      workspace="/home/ada/code/site"
      filesOpen={filesOpen}
      onOpenFiles={() => setFilesOpen(true)}
      onCloseFiles={() => setFilesOpen(false)}
    />
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Page />
  </StrictMode>,
);
