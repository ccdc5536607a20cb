// Ports of the user's other devices that are open here now.
import { ExternalLinkIcon } from "lucide-react";
import { apiCloseTunnel } from "@/core/api/tunnels";
import type { TunnelForward } from "@/core/records/tunnels";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { openUrl } from "@/core/host/opener";
import { Table, TableBody, TableCell, TableRow } from "@/core/ui/table";
import { AccessCard } from "../access/AccessCard";

const NO_FORWARDS: readonly TunnelForward[] = [];

export function OpenTunnelsCard() {
  const forwards = useAppStore((s) => s.tunnels?.forwards ?? NO_FORWARDS);
  if (forwards.length === 0) return null;
  const close = async (node: string, forwardable: string) => {
    await apiCloseTunnel(node, forwardable).catch(() => undefined);
    await useAppStore.getState().loadTunnels();
  };
  return (
    <AccessCard title="Open here from other devices" description="Ports of your other devices, reachable on this one. They close after thirty idle minutes.">
      <Table>
        <TableBody>
          {forwards.map((forward) => (
            <TableRow key={`${forward.node}/${forward.forwardable}`}>
              <TableCell>
                <div>{forward.label || forward.forwardable}</div>
                <div className="text-[11px] text-text-faint">on {forward.node}</div>
              </TableCell>
              <TableCell className="font-mono text-xs">{forward.url}</TableCell>
              <TableCell className="text-right">
                <Button variant="ghost" size="sm" onClick={() => void openUrl(forward.url)}>
                  <ExternalLinkIcon />
                  Open
                </Button>
                <Button variant="ghost" size="sm" onClick={() => void close(forward.node, forward.forwardable)}>
                  Close
                </Button>
              </TableCell>
            </TableRow>
          ))}
        </TableBody>
      </Table>
    </AccessCard>
  );
}
