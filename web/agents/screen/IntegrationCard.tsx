import { useState } from "react";
import { DownloadIcon, SquareTerminalIcon } from "lucide-react";
import { apiRemoveEditorConfig } from "@/core/api/gateway";
import { errorMessageOr } from "@/core/display/errors";
import type { GatewayModel, Integration } from "@/core/records/gateway";
import { useAppStore } from "@/core/store";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { Card, CardAction, CardContent, CardDescription, CardHeader, CardTitle } from "@/core/ui/card";
import { jobRunning } from "../shared/useJobPolling";
import { agentCardDescription, editedSince, modelsServingAgent } from "./agentModels";

export type InstallPart = "agent" | "adapter";

export interface IntegrationCardProps {
  integration: Integration;
  models: readonly GatewayModel[];
  onInstall: (part: InstallPart) => void;
  onUseWithModel: () => void;
  onSetUpEditor: () => void;
}

function Where({ integration }: { integration: Integration }) {
  const mono = "block truncate font-mono text-xs";
  if (integration.installed) {
    return (
      <span className={mono} title={integration.executable}>
        {integration.executable}
      </span>
    );
  }
  const plan = integration.install;
  if (plan?.available) {
    return (
      <span className={mono} title={plan.command}>
        {plan.command}
      </span>
    );
  }
  const text = plan?.refusal || (plan?.vendorUrl ? `Install it from ${plan.vendorUrl}` : integration.homepage);
  return text ? <span className="block font-mono text-xs break-all select-text">{text}</span> : null;
}

// One coding agent: where it is, whether it can run as a conversation, its editor set-up, and
// the buttons that install it, launch it with a model or write a model into its configuration.
export function IntegrationCard({ integration, models, onInstall, onUseWithModel, onSetUpEditor }: IntegrationCardProps) {
  const [removing, setRemoving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [conflict, setConflict] = useState(false);
  const editor = integration.editor;
  const canServe = modelsServingAgent(models, integration).length > 0;
  const offersAdapter = integration.installed && !integration.agentSessions && integration.adapterPlan !== null;

  async function removeEditor() {
    setRemoving(true);
    try {
      await apiRemoveEditorConfig(integration.identifier, conflict);
      setFailure(null);
      setConflict(false);
      await useAppStore.getState().loadIntegrations();
    } catch (error) {
      setFailure(errorMessageOr(error, "could not remove the configuration"));
      setConflict(editedSince(error));
    } finally {
      setRemoving(false);
    }
  }

  return (
    <Card className="gap-3 py-4" data-testid={`agent-${integration.identifier}`}>
      <CardHeader className="px-4">
        <CardTitle className="flex items-center gap-2 text-sm">
          <SquareTerminalIcon className="size-4" />
          {integration.displayName}
        </CardTitle>
        <CardDescription className="text-xs">{agentCardDescription(integration, models)}</CardDescription>
        <CardAction>
          {integration.installed ? (
            <Badge variant="secondary">Installed</Badge>
          ) : (
            <Badge variant="outline">Not on this device</Badge>
          )}
        </CardAction>
      </CardHeader>
      <CardContent className="flex flex-col gap-2 px-4 text-[13px]">
        <Where integration={integration} />
        {offersAdapter && (
          <p className="text-xs text-text-muted">
            Runs in a terminal. Its adapter lets it run as a conversation too — on your phone as well.
          </p>
        )}
        {integration.note && <p className="text-xs text-text-muted">{integration.note}</p>}
        {editor?.applied && (
          <p className="text-xs">
            In {editor.editor}: <span className="font-mono">{editor.model}</span>
          </p>
        )}
        <div className="flex flex-wrap gap-2 pt-1">
          {!integration.installed && integration.install?.available && (
            <Button size="sm" variant="outline" onClick={() => onInstall("agent")}>
              <DownloadIcon />
              {jobRunning(integration.installJob) ? "Installing…" : "Install"}
            </Button>
          )}
          <Button
            size="sm"
            variant={integration.installed ? "default" : "outline"}
            disabled={!canServe}
            onClick={onUseWithModel}
          >
            Use with a model…
          </Button>
          {offersAdapter && (
            <Button size="sm" variant="outline" onClick={() => onInstall("adapter")}>
              {jobRunning(integration.adapterJob) ? "Installing…" : "Enable conversations"}
            </Button>
          )}
          {editor && (
            <Button size="sm" variant="outline" onClick={onSetUpEditor}>
              {editor.applied ? "Change model" : `Set up in ${editor.editor}…`}
            </Button>
          )}
          {editor?.applied && (
            <Button size="sm" variant="ghost" disabled={removing} onClick={() => void removeEditor()}>
              {conflict ? "Remove anyway" : `Remove from ${editor.editor}`}
            </Button>
          )}
        </div>
        {failure && <p className="text-xs text-red">{failure}</p>}
      </CardContent>
    </Card>
  );
}
