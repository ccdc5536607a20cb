// Opens a server that a session started: on this device at its local address, on another device
// through a tunnel to this one.
import { useState } from "react";
import { ExternalLinkIcon } from "lucide-react";
import { apiOpenTunnel } from "@/core/api/tunnels";
import { extractErrorText } from "@/core/display/errors";
import { agentDisplayName } from "@/core/display/vocabulary";
import type { SessionSummary } from "@/core/records/sessions";
import { Button } from "@/core/ui/button";
import { openUrl } from "@/core/host/opener";

export function SessionPortButton({
  session,
  onThisDevice,
  port,
  onFailure,
}: {
  session: Pick<SessionSummary, "node" | "identifier" | "agent">;
  onThisDevice: boolean;
  port: number;
  onFailure: (message: string) => void;
}) {
  const [busy, setBusy] = useState(false);
  const open = async () => {
    if (onThisDevice) {
      await openUrl(`http://localhost:${port}`);
      return;
    }
    setBusy(true);
    try {
      const forward = await apiOpenTunnel(session.node, `session:${session.identifier}:${port}`);
      await openUrl(forward.url);
    } catch (error) {
      onFailure(extractErrorText(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Button
      variant="outline"
      size="xs"
      disabled={busy}
      title={`The server ${agentDisplayName(session.agent)} started on port ${port}`}
      onClick={() => void open()}
    >
      <ExternalLinkIcon /> :{port}
    </Button>
  );
}
