// A device's update row: this device's own from the application's updater; another device's
// whether a newer release exists, asking it to update, and how far the requested update has come.
import type { ReactNode } from "react";
import type { FleetNode } from "@/core/records/status";
import { Button } from "@/core/ui/button";
import { useAppUpdater, type AppUpdaterView } from "@/core/updates/pageUpdater";
import { updateRowView } from "./updateRow";
import { useNodeUpdate, type NodeUpdateRequests } from "./useNodeUpdate";

export function UpdateBox({ text, action }: { text: string; action?: ReactNode }) {
  return (
    <div className="flex items-center gap-3 rounded-lg border border-amber/40 bg-amber/5 px-4 py-3 text-[13px]" data-testid="update-row">
      <span className="min-w-0 flex-1">{text}</span>
      {action}
    </div>
  );
}

export function NodeUpdateRow({ node, requests }: { node: FleetNode; requests?: NodeUpdateRequests }) {
  const { state, ask } = useNodeUpdate(node.hostname, node.online, requests);
  const view = updateRowView(node, state);
  if (!view) return null;
  return (
    <UpdateBox
      text={view.text}
      action={
        view.button && (
          <Button size="sm" disabled={view.button.disabled} onClick={() => void ask()}>
            {view.button.label}
          </Button>
        )
      }
    />
  );
}

/** This device's own update, from the application's updater: offered when found, restart when installed. */
export function ThisDeviceUpdateRow({ updater }: { updater: Pick<AppUpdaterView, "state" | "install" | "restart"> }) {
  const { state } = updater;
  if (state.phase === "available") {
    return (
      <UpdateBox
        text={`Version ${state.version} is available`}
        action={
          <Button size="sm" onClick={() => void updater.install()}>
            Update
          </Button>
        }
      />
    );
  }
  if (state.phase === "ready") {
    return (
      <UpdateBox
        text={`Version ${state.version} is ready — restart to run it`}
        action={
          <Button size="sm" onClick={() => void updater.restart()}>
            Restart now
          </Button>
        }
      />
    );
  }
  return null;
}

function PageUpdateRow() {
  return <ThisDeviceUpdateRow updater={useAppUpdater()} />;
}

export function DeviceUpdateRow({ node }: { node: FleetNode }) {
  return node.thisDevice ? <PageUpdateRow /> : <NodeUpdateRow node={node} />;
}
