// The set-up guide: numbered steps that get a host ready to be worked on from the user's other
// devices, or point a client-only computer at the others.
import { useEffect } from "react";
import { asListAt } from "@/core/records/decode";
import { decodeIntegration } from "@/core/records/gateway";
import { useAppStore, type AppState } from "@/core/store";
import { subscribeEvents } from "@/core/streams/eventStream";
import { Button } from "@/core/ui/button";
import { Wordmark } from "@/core/ui/wordmark";
import { AgentsStep } from "./AgentsStep";
import { FirstSessionStep, InstallElsewhereStep } from "./ClosingSteps";
import { computerName, hosts } from "./guideReadiness";
import { LocalhostStep } from "./LocalhostStep";
import { RuntimesStep } from "./RuntimesStep";
import { SessionsStep } from "./SessionsStep";

/** The lists the guide shows, loaded once, and the agents kept current while the guide is shown. */
function useGuideData() {
  useEffect(() => {
    const state = useAppStore.getState();
    void state.loadSessions();
    void state.loadIntegrations();
    void state.loadRuntimes();
    void state.loadTunnels();
    const agents = subscribeEvents(["agents"], {
      onChannel: (_channel, payload) =>
        useAppStore.getState().applyIntegrations(asListAt(payload, "integrations", decodeIntegration)),
    });
    return () => agents.stop();
  }, []);
}

/** Leaving the guide for another screen: the guide closes (opening Sessions), then the screen shows. */
function leaveTo(screen: AppState["screen"]) {
  const state = useAppStore.getState();
  void state.closeSetupGuide();
  state.setScreen(screen);
}

export function SetupGuide() {
  const status = useAppStore((s) => s.status);
  const closeSetupGuide = useAppStore((s) => s.closeSetupGuide);
  useGuideData();
  const host = hosts(status);
  const computer = computerName(status);
  const first = host ? 5 : 1;
  return (
    <div className="h-full overflow-y-auto" data-testid="setup-guide">
      <div className="mx-auto flex max-w-[42rem] flex-col gap-5 px-10 py-6">
        <Wordmark width={86} />
        <h1 className="text-[22px] font-semibold">
          {host ? `Get ${computer} ready to work on from anywhere` : "Reach your computers from here"}
        </h1>
        <p className="text-[13px] text-text-muted">
          {host
            ? "From your phone or another computer you will start a coding agent here, open the web servers it runs, and use the models on this computer. Each step below says whether it is ready — skip anything, and change it later in Settings."
            : "This computer is connected to use only: it starts agents on your other computers, opens their web servers and uses their models, and hosts nothing itself. Those computers need Tesselyn too."}
        </p>
        {host && (
          <>
            <SessionsStep number={1} />
            <AgentsStep number={2} onLeave={leaveTo} />
            <LocalhostStep number={3} />
            <RuntimesStep number={4} onLeave={leaveTo} />
          </>
        )}
        <InstallElsewhereStep number={first} host={host} />
        <FirstSessionStep number={first + 1} host={host} computer={computer} />
        <div className="flex items-center gap-3">
          <span className="flex-1 text-xs text-text-faint">
            All of this lives in Settings afterwards — Access &amp; sharing, Agents and Models.
          </span>
          <Button variant="outline" onClick={() => void closeSetupGuide()}>
            Go to Sessions
          </Button>
        </div>
      </div>
    </div>
  );
}
