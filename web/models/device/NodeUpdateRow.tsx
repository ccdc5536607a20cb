// Another device's update: whether a newer release exists, asking it to update, and how far the
// requested update has come.
import type { ReactNode } from "react";
import type { FleetNode } from "@/core/records/status";
import { Button } from "@/core/ui/button";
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
