// One runtime of this device: its state, details and badges, its switches and its actions, and
// on request the list of its models.
import { useState } from "react";
import { ChevronDownIcon, ChevronRightIcon, Settings2Icon } from "lucide-react";
import { apiStartProvider, apiStopProvider, apiUpdateProvider } from "@/core/api/runtimes";
import type { Provider } from "@/core/records/runtimes";
import { useAppStore } from "@/core/store";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { openUrl } from "@/core/host/opener";
import { SectionCard } from "@/core/ui/small-parts";
import { Switch } from "@/core/ui/switch";
import { ErrorLine } from "@/core/ui/error-line";
import { dotColours, useBusyActions } from "../parts/shared";
import { StatusLine } from "@/core/ui/status-line";
import { RuntimeModelList } from "./RuntimeModelList";
import { RuntimeSettingsDialog } from "./RuntimeSettingsDialog";
import { runtimeActions, runtimeBadges, runtimeDetails, runtimeState } from "./runtimeTexts";

const ACTION = "runtime";

export function RuntimeCard({ runtime, onInstall }: { runtime: Provider; onInstall: () => void }) {
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  const actions = useBusyActions();
  const [modelsOpen, setModelsOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const state = runtimeState(runtime);
  const details = runtimeDetails(runtime);
  const offers = runtimeActions(runtime);
  const busy = actions.anyBusy;
  const act = (request: () => Promise<unknown>) => void actions.run(ACTION, request, loadRuntimes);
  const supervisedFailure = runtime.supervised?.state === "failed" ? runtime.supervised.failureReason : "";

  return (
    <SectionCard className="flex flex-col gap-2">
      <div className="flex items-start gap-3" data-testid={`runtime-${runtime.name}`}>
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <div className="flex flex-wrap items-center gap-2">
            <span className="text-[13px] font-medium">{runtime.displayName}</span>
            {runtimeBadges(runtime).map((badge) => (
              <Badge key={badge.label} variant="secondary" title={badge.title}>
                {badge.label}
              </Badge>
            ))}
          </div>
          <StatusLine colour={dotColours[state.colour]} text={details !== "" ? `${state.label} · ${details}` : state.label} />
        </div>
        <div className="flex shrink-0 flex-wrap items-center justify-end gap-2">
          {offers.install && (
            <Button size="sm" variant="outline" onClick={onInstall}>
              Install
            </Button>
          )}
          {offers.start && (
            <Button size="sm" variant="outline" disabled={busy} onClick={() => act(() => apiStartProvider(runtime.name))}>
              Start
            </Button>
          )}
          {offers.models && (
            <Button size="sm" variant="ghost" aria-expanded={modelsOpen} onClick={() => setModelsOpen(!modelsOpen)}>
              Models
              {modelsOpen ? <ChevronDownIcon /> : <ChevronRightIcon />}
            </Button>
          )}
          {offers.settings && (
            <Button
              size="icon-sm"
              variant="ghost"
              title="Address, key and context"
              aria-label="Address, key and context"
              onClick={() => setSettingsOpen(true)}
            >
              <Settings2Icon />
            </Button>
          )}
          {offers.open && (
            <Button size="sm" variant="outline" onClick={() => void openUrl(`http://localhost:${runtime.uiPort}`)}>
              Open
            </Button>
          )}
          {offers.stop && (
            <Button size="sm" variant="outline" disabled={busy} onClick={() => act(() => apiStopProvider(runtime.name))}>
              Stop
            </Button>
          )}
          {offers.share && (
            <label className="flex items-center gap-1.5 text-xs text-text-muted">
              Share
              <Switch
                aria-label="Share"
                checked={runtime.shared}
                disabled={busy}
                onCheckedChange={(shared) => act(() => apiUpdateProvider(runtime.name, { shared }))}
              />
            </label>
          )}
        </div>
      </div>
      <ErrorLine text={actions.error} />
      {runtime.uiPort > 0 && runtime.reachable && (
        <label className="flex items-center gap-2 text-xs text-text-muted">
          <Switch
            aria-label="Let my other devices open its web interface"
            checked={runtime.sharedInterface}
            disabled={busy}
            onCheckedChange={(sharedInterface) => act(() => apiUpdateProvider(runtime.name, { sharedInterface }))}
          />
          Let my other devices open its web interface
        </label>
      )}
      {runtime.installed && !actions.error && runtime.failureReason !== "" && (
        <p className="text-xs text-text-muted">{runtime.failureReason}</p>
      )}
      {runtime.updateAvailable && runtime.updateHint !== "" && (
        <p className="text-xs text-text-muted">{`${runtime.latestVersion} is out — ${runtime.updateHint}.`}</p>
      )}
      {runtime.installed && !runtime.reachable && runtime.startHint !== "" && (
        <p className="text-xs text-text-muted">{runtime.startHint}</p>
      )}
      {supervisedFailure !== "" && <p className="text-xs text-red">{supervisedFailure}</p>}
      {modelsOpen && offers.models && <RuntimeModelList runtime={runtime} onChanged={loadRuntimes} />}
      {settingsOpen && <RuntimeSettingsDialog runtime={runtime} onClose={() => setSettingsOpen(false)} />}
    </SectionCard>
  );
}
