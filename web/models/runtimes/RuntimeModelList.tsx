// The models of one runtime of this device, with its downloads under way: get, load, unload,
// cancel and delete. Each action marks its own row busy.
import { useState } from "react";
import { Trash2Icon } from "lucide-react";
import { apiCancelPull, apiDeleteRuntimeModel, apiLoadModel, apiUnloadModel } from "@/core/api/runtimes";
import { formatBytes } from "@/core/display/numbers";
import type { ModelPull, Provider, RuntimeModelRow } from "@/core/records/runtimes";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { ConfirmDialog } from "@/core/ui/confirm-dialog";
import { type BusyActions, countOf, ErrorLine, StatusDot, useBusyActions } from "../parts/shared";
import { GetModelDialog } from "./GetModelDialog";
import { modelRowDetails, modelRowState, pullProgressText, visiblePullsAndRows } from "./runtimeTexts";

export interface RuntimeModelListProps {
  runtime: Provider;
  onChanged: () => Promise<unknown> | void;
}

function PullLine({ runtime, pull, actions, onChanged }: { pull: ModelPull; actions: BusyActions } & RuntimeModelListProps) {
  const key = `pull:${pull.model}`;
  const pulling = pull.phase === "pulling";
  const percent = Number.isFinite(pull.percent) ? Math.min(100, Math.max(0, pull.percent)) : 0;
  return (
    <li className="flex flex-col gap-1 py-2" data-testid="runtime-pull">
      <div className="flex items-center gap-2">
        <span className="min-w-0 flex-1 truncate font-mono text-xs">{pull.model}</span>
        <span className="text-xs text-text-muted">{pullProgressText(pull)}</span>
        {(pull.canCancel || !pulling) && (
          <Button
            size="xs"
            variant="ghost"
            title={pulling ? "Cancel the download" : undefined}
            disabled={actions.isBusy(key)}
            onClick={() => void actions.run(key, () => apiCancelPull(runtime.name, pull.model), async () => onChanged())}
          >
            {pulling ? "Cancel" : "Clear"}
          </Button>
        )}
      </div>
      {pulling && (
        <div className="h-1 overflow-hidden rounded-full bg-surface-raised">
          <div className="h-full bg-violet" style={{ width: `${percent}%` }} />
        </div>
      )}
      {pull.phase === "failed" && <p className="text-xs text-red">{pull.error || "The download failed."}</p>}
    </li>
  );
}

function ModelLine({
  runtime,
  row,
  actions,
  onChanged,
  onDelete,
}: { row: RuntimeModelRow; actions: BusyActions; onDelete: () => void } & RuntimeModelListProps) {
  const state = modelRowState(row.state);
  const busy = actions.isBusy(row.name);
  const details = modelRowDetails(row);
  const act = (request: () => Promise<unknown>) => void actions.run(row.name, request, async () => onChanged());
  return (
    <li className="flex flex-col gap-1 py-2" data-testid="runtime-model">
      <div className="flex flex-wrap items-center gap-2">
        <StatusDot colour={state.colour} title={state.label} />
        <span className="font-mono text-xs">{row.name}</span>
        <Badge variant="outline">{state.label}</Badge>
        {row.kind !== "chat" && <Badge variant="outline">{row.kind}</Badge>}
        {row.remote && <Badge variant="outline">cloud · this device only</Badge>}
        {row.traits.map((trait) => (
          <Badge key={trait} variant="outline">
            {trait}
          </Badge>
        ))}
        <span className="ml-auto flex items-center gap-1">
          {runtime.canLoad && row.state === "ready" && !row.remote && (
            <Button size="xs" variant="outline" title="Load it into memory now" disabled={busy} onClick={() => act(() => apiLoadModel(runtime.name, row.name))}>
              Load
            </Button>
          )}
          {runtime.canUnload && row.state === "loaded" && (
            <Button size="xs" variant="outline" title="Free its memory; the files stay" disabled={busy} onClick={() => act(() => apiUnloadModel(runtime.name, row.name))}>
              Unload
            </Button>
          )}
          {runtime.canDelete && (row.state === "loaded" || row.state === "ready") && !row.remote && (
            <Button size="icon-xs" variant="ghost" title="Delete its files" aria-label="Delete its files" disabled={busy} onClick={onDelete}>
              <Trash2Icon />
            </Button>
          )}
        </span>
      </div>
      {details !== "" && <div className="pl-4 text-[11px] text-text-faint">{details}</div>}
    </li>
  );
}

export function deleteDescription(runtime: Pick<Provider, "displayName">, row: Pick<RuntimeModelRow, "sizeBytes">): string {
  const freeing = row.sizeBytes > 0 ? `, freeing ${formatBytes(row.sizeBytes)}` : "";
  return `${runtime.displayName} removes its files from this computer${freeing}. Getting it back means downloading it again.`;
}

export function RuntimeModelList({ runtime, onChanged }: RuntimeModelListProps) {
  const actions = useBusyActions();
  const [getting, setGetting] = useState(false);
  const [deleting, setDeleting] = useState<RuntimeModelRow | null>(null);
  const { pulls, rows } = visiblePullsAndRows(runtime);
  const count = rows.length;

  return (
    <div className="flex flex-col gap-1 border-t pt-2" data-testid="runtime-model-list">
      <div className="flex items-center gap-2">
        <span className="flex-1 text-xs font-medium">{count === 0 ? "No models yet" : countOf(count, "model")}</span>
        {runtime.canPull && (
          <Button size="sm" variant="outline" onClick={() => setGetting(true)}>
            Get a model
          </Button>
        )}
      </div>
      <ul className="flex flex-col divide-y divide-border">
        {pulls.map((pull) => (
          <PullLine key={`pull:${pull.model}`} runtime={runtime} pull={pull} actions={actions} onChanged={onChanged} />
        ))}
        {rows.map((row) => (
          <ModelLine key={row.name} runtime={runtime} row={row} actions={actions} onChanged={onChanged} onDelete={() => setDeleting(row)} />
        ))}
      </ul>
      <ErrorLine error={actions.error} />
      {getting && <GetModelDialog runtime={runtime} onGet={() => void onChanged()} onClose={() => setGetting(false)} />}
      {deleting && (
        <ConfirmDialog
          title={`Delete ${deleting.displayName || deleting.name}?`}
          description={deleteDescription(runtime, deleting)}
          confirmLabel="Delete"
          onConfirm={async () => {
            await apiDeleteRuntimeModel(runtime.name, deleting.name);
            await onChanged();
          }}
          onClose={() => setDeleting(null)}
        />
      )}
    </div>
  );
}
