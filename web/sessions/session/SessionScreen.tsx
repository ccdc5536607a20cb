// One session: its header, the tabs of its family, and its body — the conversation of an agent
// session or the terminal of a terminal session, recreated whenever another session is shown.
import { useAppStore } from "@/core/store";
import { sessionFamily } from "../list/grouping";
import { TerminalView } from "../terminal/TerminalView";
import { AgentSessionScreen } from "./AgentSessionScreen";
import { FamilyTabs } from "./FamilyTabs";
import { SessionHeader } from "./SessionHeader";
import { openedSession } from "./sessionScreenModel";

const noFacts = { title: "", agentInfo: "", filesCount: 0 };

export function SessionScreen() {
  const sessionRef = useAppStore((s) => s.openSession);
  const answer = useAppStore((s) => s.sessions);
  const hostname = useAppStore((s) => s.status?.hostname ?? "");
  if (!sessionRef) return null;
  const opened = openedSession(answer, sessionRef, hostname);
  const family = sessionFamily(answer, opened.device?.node ?? sessionRef.node, sessionRef.identifier);
  const bodyKey = `${sessionRef.node}/${sessionRef.identifier}`;
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="session-screen">
      {opened.session?.kind === "agent" ? (
        <AgentSessionScreen key={bodyKey} sessionRef={sessionRef} opened={opened} family={family} />
      ) : (
        <>
          {/* A header of its own per session: no failure or GitHub state of the last one carries over. */}
          <SessionHeader key={`header:${bodyKey}`} sessionRef={sessionRef} opened={opened} family={family} facts={noFacts} />
          {family.length > 1 && <FamilyTabs family={family} current={sessionRef.identifier} />}
          {opened.session?.kind === "terminal" && (
            <TerminalView key={bodyKey} node={sessionRef.node} identifier={sessionRef.identifier} />
          )}
        </>
      )}
    </div>
  );
}
