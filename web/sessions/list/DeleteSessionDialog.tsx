// Asks before a session's transcript is removed from its device.
import { agentDisplayName } from "@/core/display/vocabulary";
import { useAppStore } from "@/core/store";
import { ConfirmDialog } from "@/core/ui/confirm-dialog";
import type { SessionEntry } from "./grouping";

export function DeleteSessionDialog({ entry, onClose }: { entry: SessionEntry; onClose: () => void }) {
  const forgetSession = useAppStore((s) => s.forgetSession);
  const { session } = entry;
  return (
    <ConfirmDialog
      title="Delete this session?"
      description={`${agentDisplayName(session.agent)} in ${entry.projectName} on ${entry.deviceName} — its transcript is removed from that device for good.`}
      confirmLabel="Delete"
      onConfirm={() => forgetSession({ node: session.node, identifier: session.identifier })}
      onClose={onClose}
    />
  );
}
