// One cloud vendor: whether its key works, its chat models, and whether it is offered to the
// other devices through this one.
import { useState } from "react";
import { ChevronDownIcon, ChevronRightIcon, Settings2Icon } from "lucide-react";
import { apiUpdateProvider } from "@/core/api/runtimes";
import type { Provider } from "@/core/records/runtimes";
import { useAppStore } from "@/core/store";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { SectionCard } from "@/core/ui/small-parts";
import { Switch } from "@/core/ui/switch";
import { ErrorLine } from "@/core/ui/error-line";
import { dotColours, useBusyActions } from "../parts/shared";
import { StatusLine } from "@/core/ui/status-line";
import { RuntimeSettingsDialog } from "./RuntimeSettingsDialog";
import { cloudVendorState, otherModelsNote } from "./runtimeTexts";

export function CloudVendorCard({ runtime }: { runtime: Provider }) {
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  const actions = useBusyActions();
  const [modelsOpen, setModelsOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const state = cloudVendorState(runtime);
  const keyed = runtime.apiKeySet;
  const chatRows = runtime.modelRows.filter((row) => row.kind === "chat");
  const others = runtime.modelRows.length - chatRows.length;

  return (
    <SectionCard className="flex flex-col gap-2">
      <div className="flex items-start gap-3" data-testid={`cloud-${runtime.name}`}>
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <span className="text-[13px] font-medium">{runtime.displayName}</span>
          <StatusLine colour={dotColours[state.colour]} text={state.detail !== "" ? `${state.label} · ${state.detail}` : state.label} />
          <ErrorLine text={actions.error} />
          {keyed && !actions.error && runtime.failureReason !== "" && (
            <p className="text-xs text-text-muted">{runtime.failureReason}</p>
          )}
          {keyed && runtime.sharingWithheld !== "" && (
            <p className="text-xs text-text-muted">{`Used on this device only: ${runtime.sharingWithheld}.`}</p>
          )}
        </div>
        <div className="flex shrink-0 items-center gap-2">
          {chatRows.length > 0 && (
            <Button size="sm" variant="ghost" aria-expanded={modelsOpen} onClick={() => setModelsOpen(!modelsOpen)}>
              Models
              {modelsOpen ? <ChevronDownIcon /> : <ChevronRightIcon />}
            </Button>
          )}
          {keyed ? (
            <Button size="icon-sm" variant="ghost" title="Key and address" aria-label="Key and address" onClick={() => setSettingsOpen(true)}>
              <Settings2Icon />
            </Button>
          ) : (
            <Button size="sm" variant="outline" onClick={() => setSettingsOpen(true)}>
              Add key
            </Button>
          )}
          {keyed && (
            <label className="flex items-center gap-1.5 text-xs text-text-muted">
              Share
              <Switch
                title="Offer its models to your other devices, through this one"
                aria-label="Share"
                checked={runtime.shared || runtime.sharingWithheld !== ""}
                disabled={actions.anyBusy}
                onCheckedChange={(shared) => void actions.run("share", () => apiUpdateProvider(runtime.name, { shared }), loadRuntimes)}
              />
            </label>
          )}
        </div>
      </div>
      {modelsOpen && (
        <div className="flex flex-wrap items-center gap-1.5 border-t pt-2">
          {chatRows.map((row) => (
            <Badge key={row.name} variant="outline" className="font-mono" title={row.displayName}>
              {row.name}
            </Badge>
          ))}
          {others > 0 && <span className="text-xs text-text-muted">{otherModelsNote(others)}</span>}
        </div>
      )}
      {settingsOpen && <RuntimeSettingsDialog runtime={runtime} onClose={() => setSettingsOpen(false)} />}
    </SectionCard>
  );
}
