import { useEffect, useState } from "react";
import { apiGetLaunchPlan } from "@/core/api/gateway";
import { errorMessageOr } from "@/core/display/errors";
import { asStringList } from "@/core/records/decode";
import type { LaunchPlan } from "@/core/records/gateway";
import { useAppStore } from "@/core/store";
import { ApiError } from "@/core/transport/errors";
import { Alert, AlertDescription } from "@/core/ui/alert";
import { Button } from "@/core/ui/button";
import { CopyField } from "@/core/ui/copy";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/core/ui/dialog";
import { Label } from "@/core/ui/label";
import { offeredChoice } from "@/core/ui/native-select";
import { ChoiceSelect } from "../shared/ChoiceSelect";
import { revokeUnseenKey, useStillShown } from "../shared/unseenKeys";
import { launchModels } from "../screen/agentModels";
import { useDirectoryModels } from "../shared/useDirectoryModels";

export interface UseModelWithAgentDialogProps {
  /** The agent's `identifier` to start with; empty or absent lets the user choose. */
  initialAgent?: string;
  /** The model's gateway `name` to start with; empty or absent lets the user choose. */
  initialModel?: string;
  onClose: () => void;
}

interface Failure {
  message: string;
  /** Models the daemon says would serve the agent. */
  works: string[];
}

function failureOf(error: unknown): Failure {
  const works = error instanceof ApiError ? asStringList(error.detail.qualifyingModels) : [];
  return { message: errorMessageOr(error, "could not get the commands"), works };
}

// Asks the daemon for the commands that start an agent against a model through this device's
// gateway. Each plan comes with a new key whose secret is in its export line: the plan lives only
// in this dialog's state, so closing it forgets the key. It cannot close while the plan is being
// made, and a plan that arrives after it went anyway has its key revoked.
export function UseModelWithAgentDialog({ initialAgent = "", initialModel = "", onClose }: UseModelWithAgentDialogProps) {
  const integrations = useAppStore((state) => state.integrations);
  const models = useDirectoryModels();
  const [agentId, setAgentId] = useState(initialAgent);
  const [model, setModel] = useState(initialModel);
  const [running, setRunning] = useState(false);
  const [failure, setFailure] = useState<Failure | null>(null);
  // The plan with the agent it was made for: the lists may change under it afterwards.
  const [plan, setPlan] = useState<{ made: LaunchPlan; agent: string } | null>(null);
  const stillShown = useStillShown();

  useEffect(() => {
    const store = useAppStore.getState();
    if (store.integrationsAvailability !== "ready") void store.loadIntegrations();
  }, []);

  // What the selects show is what is sent: an agent or model the lists do not hold is neither.
  const shownAgent = offeredChoice(
    agentId,
    integrations.map((entry) => entry.identifier),
  );
  const agent = integrations.find((entry) => entry.identifier === shownAgent) ?? null;
  const offered = agent ? launchModels(models, agent) : [];
  const shownModel = offeredChoice(
    model,
    offered.map((entry) => entry.name),
  );
  const ready = shownAgent !== "" && shownModel !== "" && !running;
  const close = () => {
    if (!running) onClose();
  };

  // A failure and the models it names answer the agent and model asked for, not the next ones.
  const choose = (nextAgent: string, nextModel: string) => {
    setAgentId(nextAgent);
    setModel(nextModel);
    setFailure(null);
  };

  async function getCommands() {
    setRunning(true);
    setFailure(null);
    try {
      const made = await apiGetLaunchPlan(shownAgent, shownModel);
      if (stillShown()) setPlan({ made, agent: shownAgent });
      else void revokeUnseenKey(made.keyIdentifier);
    } catch (error) {
      if (stillShown()) setFailure(failureOf(error));
    } finally {
      if (stillShown()) setRunning(false);
    }
  }

  return (
    <Dialog open onOpenChange={(open) => !open && close()}>
      <DialogContent className="sm:max-w-[34rem]" showCloseButton={!running}>
        <DialogHeader>
          <DialogTitle>Use a model with an agent</DialogTitle>
          <DialogDescription>
            The agent talks to the model through this device’s gateway, wherever on your fleet the model runs.
          </DialogDescription>
        </DialogHeader>
        {plan === null ? (
          <>
            <div className="flex flex-col gap-2">
              <Label>Agent</Label>
              <ChoiceSelect
                label="Agent"
                placeholder="Choose an agent"
                value={shownAgent}
                onChange={(value) => choose(value, "")}
              >
                {integrations.map((entry) => (
                  <option key={entry.identifier} value={entry.identifier}>
                    {entry.displayName}
                    {entry.installed ? "" : " — not installed here"}
                  </option>
                ))}
              </ChoiceSelect>
            </div>
            <div className="flex flex-col gap-2">
              <Label>Model</Label>
              <ChoiceSelect
                label="Model"
                placeholder={shownAgent === "" ? "Choose an agent first" : "Choose a model"}
                value={shownModel}
                onChange={(value) => choose(shownAgent, value)}
                disabled={shownAgent === ""}
                className="font-mono text-xs"
              >
                {offered.map((entry) => (
                  <option key={entry.name} value={entry.name}>
                    {entry.name}
                  </option>
                ))}
              </ChoiceSelect>
              {agent && offered.length === 0 && (
                <p className="text-xs text-text-muted">
                  No model serving on your fleet speaks what {agent.displayName || "this agent"} needs yet.
                </p>
              )}
              {agent && !agent.installed && (
                <p className="text-xs text-text-muted">
                  {agent.displayName} is not installed on this device — the commands still work wherever it is
                  installed{agent.homepage ? ` (see ${agent.homepage})` : ""}.
                </p>
              )}
            </div>
            {failure && (
              <Alert variant="destructive">
                <AlertDescription>
                  {failure.message}
                  {failure.works.length > 0 && (
                    <span className="block font-mono text-xs">Works: {failure.works.join(", ")}</span>
                  )}
                </AlertDescription>
              </Alert>
            )}
          </>
        ) : (
          <div className="flex flex-col gap-3">
            <p className="text-[13px]">Paste these into a terminal. The first line is the key — shown this once.</p>
            <CopyField value={plan.made.exportLine} multiline />
            <CopyField value={plan.made.shellCommand} multiline />
            <p className="text-xs text-text-muted">
              Or in one step:{" "}
              <span className="font-mono">
                tesselyn launch {plan.agent} -model {plan.made.model}
              </span>
              . The key is listed under Settings › API keys, where it can be revoked.
            </p>
          </div>
        )}
        <DialogFooter>
          <Button variant="outline" disabled={running} onClick={close}>
            {plan === null ? "Cancel" : "Done"}
          </Button>
          {plan === null && (
            <Button disabled={!ready} onClick={() => void getCommands()}>
              Get the commands
            </Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
