import { useState } from "react";
import { SquareIcon, Trash2Icon } from "lucide-react";
import { apiRemoveToolServer, apiStopToolServer, apiUpdateToolServer } from "@/core/api/toolServers";
import { errorMessageOr } from "@/core/display/errors";
import type { ToolServer } from "@/core/records/toolServers";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { ConfirmDialog } from "@/core/ui/confirm-dialog";
import { Switch } from "@/core/ui/switch";
import { launchText, originLabels, serverStatus, serverSummary, sharingSentence, statusDotClass } from "./status";

export interface ToolServerCardProps {
  server: ToolServer;
  /** Reloads the list after a change. */
  onChanged: () => Promise<void>;
  onInstall: () => void;
}

// One tool server of this device: its state, where it comes from, and the actions on it. Each
// action blocks the others until it and the reload after it have ended.
export function ToolServerCard({ server, onChanged, onInstall }: ToolServerCardProps) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [confirmingRemoval, setConfirmingRemoval] = useState(false);
  const status = serverStatus(server);
  const launch = launchText(server.transport);
  const troubled = server.state === "restarting" || server.state === "failed";

  async function act(action: () => Promise<unknown>) {
    setBusy(true);
    setFailure(null);
    try {
      await action();
    } catch (error) {
      setFailure(errorMessageOr(error, "the daemon refused the change"));
    }
    await onChanged();
    setBusy(false);
  }

  return (
    <div className="flex items-start gap-4 rounded-lg border p-3" data-testid={`tool-server-${server.identifier}`}>
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className={cn("size-2 shrink-0 rounded-full", statusDotClass[status.colour])} title={status.label} />
          <span className="text-[13px] font-medium">{server.displayName}</span>
          <Badge variant="outline">{originLabels[server.origin]}</Badge>
          {server.unverified && (
            <Badge variant="outline" title="The registry verified who published it, not what it does">
              Unverified{server.publisher ? ` · ${server.publisher}` : ""}
            </Badge>
          )}
          {server.package && (
            <Badge variant="outline" className="max-w-full font-mono" title={`${server.package.identifier} ${server.package.version}`}>
              <span className="truncate">
                {server.package.identifier} {server.package.version}
              </span>
            </Badge>
          )}
        </div>
        <p className="truncate text-xs text-text-muted" title={launch}>
          {serverSummary(server)}
        </p>
        {server.shared && <p className="text-xs text-amber">Shared. {sharingSentence}</p>}
        {server.requiresRuntime && !server.runtimeReady && (
          <p className="text-xs text-amber">Needs {server.runtimeDisplayName} running</p>
        )}
        {server.licence && (
          <p className="text-[11px] text-text-muted">
            {server.licence}
            {server.licenceNote ? ` — ${server.licenceNote}` : ""}
          </p>
        )}
        {failure === null && troubled && server.failureReason && (
          <p className="line-clamp-3 text-xs text-amber" title={server.outputTail}>
            {server.failureReason}
          </p>
        )}
        {failure && <p className="text-xs text-red">{failure}</p>}
      </div>
      <div className="flex shrink-0 flex-col items-end gap-2">
        <div className="flex items-center gap-1">
          {!server.installed && server.installPlan && (
            <Button size="xs" variant="outline" onClick={onInstall}>
              Install
            </Button>
          )}
          {server.running && (
            <Button size="xs" variant="ghost" disabled={busy} onClick={() => void act(() => apiStopToolServer(server.identifier))}>
              <SquareIcon className="size-3 fill-current" /> Stop
            </Button>
          )}
          {server.removable && (
            <Button
              size="icon-xs"
              variant="ghost"
              title="Remove"
              aria-label="Remove"
              disabled={busy}
              onClick={() => setConfirmingRemoval(true)}
            >
              <Trash2Icon />
            </Button>
          )}
        </div>
        {server.installed && (
          <>
            <label className="flex items-center gap-2 text-xs">
              On
              <Switch
                size="sm"
                aria-label="On"
                checked={server.enabled}
                disabled={busy}
                onCheckedChange={(enabled) => void act(() => apiUpdateToolServer(server.identifier, { enabled }))}
              />
            </label>
            <label className="flex items-center gap-2 text-xs" title={sharingSentence}>
              Share with this space
              <Switch
                size="sm"
                aria-label="Share with this space"
                checked={server.shared}
                disabled={busy || !server.enabled}
                onCheckedChange={(shared) => void act(() => apiUpdateToolServer(server.identifier, { shared }))}
              />
            </label>
          </>
        )}
      </div>
      {confirmingRemoval && (
        <ConfirmDialog
          title={`Remove ${server.displayName}?`}
          description="Its settings, typed environment and header values included, are deleted."
          confirmLabel="Remove"
          onConfirm={async () => {
            setConfirmingRemoval(false);
            await act(() => apiRemoveToolServer(server.identifier));
          }}
          onClose={() => setConfirmingRemoval(false)}
        />
      )}
    </div>
  );
}
