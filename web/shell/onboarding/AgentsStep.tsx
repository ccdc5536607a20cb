// Step 2: a coding agent installed here and allowed for sessions. An agent installed from this
// step is allowed by itself once the daemon reports it installed.
import { useEffect, useState } from "react";
import { apiInstallIntegration } from "@/core/api/gateway";
import type { Integration } from "@/core/records/gateway";
import { useAppStore } from "@/core/store";
import { InstallPlanDialog } from "@/core/install-plan/install-plan-dialog";
import { Button } from "@/core/ui/button";
import { Switch } from "@/core/ui/switch";
import { ErrorLine } from "@/core/ui/error-line";
import { useGuidePolicy, useGuidePolicySaver, withAgentAllowed } from "./guidePolicy";
import { agentLine, agentReady, listedAgents } from "./guideReadiness";
import { AvailabilityNote, SetupGuideStep, StepList, StepListRow } from "./SetupGuideStep";

type OpenDialog = { identifier: string; part: "agent" | "adapter" } | null;

/**
 * An agent installed from this step, to be allowed once installed. Until the install request has
 * been answered and the list reloaded, the job listed is the one before it (after a failed try,
 * "failed"), so only an installed agent counts then.
 */
interface Waiting {
  identifier: string;
  jobStarted: boolean;
}

const ADAPTER_INTRO =
  "Tesselyn will install its adapter, pinned to the version it was tested with, as you, with no administrator rights:";

export function AgentsStep({ number, onLeave }: { number: number; onLeave: (screen: "agents") => void }) {
  const integrations = useAppStore((s) => s.integrations);
  const availability = useAppStore((s) => s.integrationsAvailability);
  const sessions = useAppStore((s) => s.sessions);
  const loadIntegrations = useAppStore((s) => s.loadIntegrations);
  const policy = useGuidePolicy();
  const saver = useGuidePolicySaver();
  const { save } = saver;
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const [waiting, setWaiting] = useState<Waiting | null>(null);
  const agents = listedAgents(integrations);

  useEffect(() => {
    if (waiting === null || policy === null) return;
    const { identifier, jobStarted } = waiting;
    const agent = integrations.find((i) => i.identifier === identifier);
    if (jobStarted && agent?.installJob?.phase === "failed") return setWaiting(null);
    if (!agent?.installed) return;
    setWaiting(null);
    if (!policy.agents.includes(identifier)) void save((latest) => withAgentAllowed(latest, identifier, true));
  }, [waiting, integrations, policy, save]);

  const run = async (agent: Integration, part: "agent" | "adapter") => {
    const { identifier } = agent;
    if (part === "agent") setWaiting({ identifier, jobStarted: false });
    try {
      await apiInstallIntegration(identifier, part);
    } catch (error) {
      if (part === "agent") setWaiting(null);
      throw error;
    }
    await loadIntegrations();
    if (part === "agent") setWaiting((now) => (now?.identifier === identifier ? { identifier, jobStarted: true } : now));
  };

  const open = dialog && integrations.find((i) => i.identifier === dialog.identifier);
  return (
    <SetupGuideStep
      number={number}
      ready={agentReady(integrations, sessions)}
      title="Start a coding agent from anywhere"
      description="Claude Code, Codex, OpenCode and the others run here, in your folders, while you drive them from your phone or another computer — as a conversation, or in a terminal."
    >
      {agents.length === 0 ? (
        <AvailabilityNote availability={availability} what="coding agents" />
      ) : (
        <StepList>
          {agents.map((agent) => (
            <StepListRow key={agent.identifier} title={agent.displayName} line={agentLine(agent)}>
              {!agent.installed && agent.install && (
                <Button variant="outline" size="xs" onClick={() => setDialog({ identifier: agent.identifier, part: "agent" })}>
                  Install
                </Button>
              )}
              {agent.installed && !agent.agentSessions && agent.adapterPlan && (
                <Button variant="outline" size="xs" onClick={() => setDialog({ identifier: agent.identifier, part: "adapter" })}>
                  Enable conversations
                </Button>
              )}
              {agent.installed && policy && (
                <label className="flex items-center gap-1.5 text-xs text-text-muted">
                  Allowed
                  <Switch
                    checked={policy.agents.includes(agent.identifier)}
                    onCheckedChange={(allowed) => void save((latest) => withAgentAllowed(latest, agent.identifier, allowed))}
                  />
                </label>
              )}
            </StepListRow>
          ))}
        </StepList>
      )}
      <Button type="button" variant="muted" size="inline" className="self-start" onClick={() => onLeave("agents")}>
        More about agents — keys, editors, tool servers
      </Button>
      <ErrorLine text={saver.failure} />
      {dialog && open && (dialog.part === "agent" ? open.install : open.adapterPlan) && (
        <InstallPlanDialog
          title={dialog.part === "agent" ? `Install ${open.displayName}` : `Let ${open.displayName} run as a conversation`}
          {...(dialog.part === "adapter" ? { intro: ADAPTER_INTRO } : {})}
          plan={(dialog.part === "agent" ? open.install : open.adapterPlan)!}
          job={dialog.part === "agent" ? open.installJob : open.adapterJob}
          onRun={() => run(open, dialog.part)}
          onClose={() => setDialog(null)}
        />
      )}
    </SetupGuideStep>
  );
}
