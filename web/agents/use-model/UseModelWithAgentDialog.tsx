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
import { ChoiceSelect } from "../shared/ChoiceSelect";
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
// in this dialog's state, so closing it forgets the key.
export function UseModelWithAgentDialog({ initialAgent = "", initialModel = "", onClose }: UseModelWithAgentDialogProps) {
  const integrations = useAppStore((state) => state.integrations);
  const models = useDirectoryModels();
  const [agentId, setAgentId] = useState(initialAgent);
  const [model, setModel] = useState(initialModel);
  const [running, setRunning] = useState(false);
  const [failure, setFailure] = useState<Failure | null>(null);
  const [plan, setPlan] = useState<LaunchPlan | null>(null);

  useEffect(() => {
    const store = useAppStore.getState();
    if (store.integrationsAvailability !== "ready") void store.loadIntegrations();
  }, []);

  const agent = integrations.find((entry) => entry.identifier === agentId) ?? null;
  const offered = agent ? launchModels(models, agent) : [];
  const ready = agentId !== "" && model !== "" && !running;

  async function getCommands() {
    setRunning(true);
    setFailure(null);
    try {
      setPlan(await apiGetLaunchPlan(agentId, model));
    } catch (error) {
      setFailure(failureOf(error));
    } finally {
      setRunning(false);
    }
  }

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-[34rem]">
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
                value={agentId}
                onChange={(value) => {
                  setAgentId(value);
                  setModel("");
                }}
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
                placeholder={agentId === "" ? "Choose an agent first" : "Choose a model"}
                value={model}
                onChange={setModel}
                disabled={agentId === ""}
                className="font-mono text-xs"
              >
                {offered.map((entry) => (
                  <option key={entry.name} value={entry.name}>
                    {entry.name}
                  </option>
                ))}
              </ChoiceSelect>
              {agentId !== "" && offered.length === 0 && (
                <p className="text-xs text-text-muted">
                  No model serving on your fleet speaks what {agent?.displayName || "this agent"} needs yet.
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
            <CopyField value={plan.exportLine} multiline />
            <CopyField value={plan.shellCommand} multiline />
            <p className="text-xs text-text-muted">
              Or in one step:{" "}
              <span className="font-mono">
                tesselyn launch {agentId} -model {model}
              </span>
              . The key is listed under Settings › API keys, where it can be revoked.
            </p>
          </div>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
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
