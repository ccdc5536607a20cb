import { useEffect, useState } from "react";
import { apiInstallIntegration } from "@/core/api/gateway";
import type { Integration } from "@/core/records/gateway";
import { InstallPlanDialog } from "@/core/install-plan/install-plan-dialog";
import { useAppStore } from "@/core/store";
import { subscribeAgents } from "@/core/streams/agentsEvents";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { jobRunning, useJobPolling } from "../shared/useJobPolling";
import { UseModelWithAgentDialog } from "../use-model/UseModelWithAgentDialog";
import { AnyOtherToolCard } from "./AnyOtherToolCard";
import { ApprovalPolicyCard } from "./ApprovalPolicyCard";
import { EditorSetupDialog } from "./EditorSetupDialog";
import { IntegrationCard, type InstallPart } from "./IntegrationCard";
import { useDirectoryModels } from "../shared/useDirectoryModels";

const adapterIntro =
  "Tesselyn will install its adapter, pinned to the version it was tested with, as you, with no administrator rights:";

type Open =
  | { kind: "install"; agent: string; part: InstallPart }
  | { kind: "launch"; agent: string }
  | { kind: "editor"; agent: string }
  | null;

/**
 * The agents channel while the screen shows: live from its first payload until it drops or the
 * daemon says it has no such channel; a reconnection's snapshot makes it live again.
 */
function useAgentsChannel(): boolean {
  const [live, setLive] = useState(false);
  useEffect(() => {
    const subscription = subscribeAgents(
      (integrations) => {
        useAppStore.getState().applyIntegrations(integrations);
        setLive(true);
      },
      () => setLive(false),
      (reachable) => reachable || setLive(false),
    );
    return () => subscription.stop();
  }, []);
  return live;
}

// Coding agents and the models they can use: one card per agent, the approval policy for agent
// sessions, and the gateway's addresses for any other tool.
export function AgentsScreen() {
  const integrations = useAppStore((state) => state.integrations);
  const availability = useAppStore((state) => state.integrationsAvailability);
  const models = useDirectoryModels();
  const [open, setOpen] = useState<Open>(null);
  const live = useAgentsChannel();
  const installing = integrations.some((i) => jobRunning(i.installJob) || jobRunning(i.adapterJob));
  const reload = useJobPolling(() => useAppStore.getState().loadIntegrations(), installing && !live);

  useEffect(() => {
    void reload();
    const store = useAppStore.getState();
    if (store.modelsAvailability !== "ready") void store.loadModels();
  }, [reload]);

  const close = () => setOpen(null);
  const chosen = open ? integrations.find((i) => i.identifier === open.agent) : undefined;

  return (
    <ScreenFrame title="Agents" description="Point any coding agent at any model on your devices.">
      <div className="flex flex-col gap-4">
        <ApprovalPolicyCard />
        {availability === "missing" && (
          <p className="text-sm text-text-muted">This device’s Tesselyn is older than agent launch — update it.</p>
        )}
        <div className="grid grid-cols-1 gap-4 xl:grid-cols-2">
          {integrations.map((integration) => (
            <IntegrationCard
              key={integration.identifier}
              integration={integration}
              models={models}
              onInstall={(part) => setOpen({ kind: "install", agent: integration.identifier, part })}
              onUseWithModel={() => setOpen({ kind: "launch", agent: integration.identifier })}
              onSetUpEditor={() => setOpen({ kind: "editor", agent: integration.identifier })}
            />
          ))}
          <AnyOtherToolCard />
        </div>
      </div>
      {open?.kind === "install" && chosen && <InstallDialog integration={chosen} part={open.part} onClose={close} />}
      {open?.kind === "launch" && <UseModelWithAgentDialog initialAgent={open.agent} onClose={close} />}
      {open?.kind === "editor" && chosen && <EditorSetupDialog integration={chosen} onClose={close} />}
    </ScreenFrame>
  );
}

function InstallDialog({
  integration,
  part,
  onClose,
}: {
  integration: Integration;
  part: InstallPart;
  onClose: () => void;
}) {
  const adapter = part === "adapter";
  const plan = adapter ? integration.adapterPlan : integration.install;
  if (!plan) return null;
  return (
    <InstallPlanDialog
      title={adapter ? `Let ${integration.displayName} run as a conversation` : `Install ${integration.displayName}`}
      plan={plan}
      job={adapter ? integration.adapterJob : integration.installJob}
      {...(adapter ? { intro: adapterIntro } : {})}
      onRun={async () => {
        await apiInstallIntegration(integration.identifier, part);
        await useAppStore.getState().loadIntegrations();
      }}
      onClose={onClose}
    />
  );
}
