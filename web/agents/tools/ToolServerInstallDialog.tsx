import { apiInstallToolServer } from "@/core/api/toolServers";
import { InstallPlanDialog } from "@/core/install-plan/install-plan-dialog";
import type { ToolServer } from "@/core/records/toolServers";

export interface ToolServerInstallDialogProps {
  server: ToolServer;
  onChanged: () => Promise<void>;
  onClose: () => void;
}

// The plan that installs a tool server pinned to its version, and the install as it runs.
export function ToolServerInstallDialog({ server, onChanged, onClose }: ToolServerInstallDialogProps) {
  if (!server.installPlan) return null;
  const note = server.licence ? (
    <p className="text-xs text-text-muted">
      {server.licence}
      {server.licenceNote ? ` — ${server.licenceNote}.` : ""}
    </p>
  ) : undefined;
  return (
    <InstallPlanDialog
      title={`Install ${server.displayName}`}
      plan={server.installPlan}
      job={server.install}
      intro="Tesselyn will run this as you, with no administrator rights, pinned to this version:"
      note={note}
      onRun={async () => {
        await apiInstallToolServer(server.identifier);
        await onChanged();
      }}
      onClose={onClose}
    />
  );
}
