// The user's devices as a list, grouped by badge: state, graphics card, what each serves, whether
// it needs an update, and its daemon's version.
import { memo } from "react";
import { shortGpuName } from "@/core/display/names";
import type { GatewayModel } from "@/core/records/gateway";
import type { Capability, NodeProfile } from "@/core/records/status";
import { StatusDot } from "../parts/shared";
import { Pill } from "@/core/ui/pill";
import { groupsInOrder, offlineText, servingEntries, type NetworkDevice } from "./networkDevices";

export interface NetworkListProps {
  devices: readonly NetworkDevice[];
  profiles: Readonly<Record<string, NodeProfile>>;
  capabilities: readonly Capability[];
  directory: readonly GatewayModel[];
  /** This device's graphics card, from its own telemetry. */
  thisGpuName: string;
  onOpen: (hostname: string) => void;
}

function cardLine(device: NetworkDevice, profiles: NetworkListProps["profiles"], thisGpuName: string): string {
  if (!device.node.online) return offlineText(device.node);
  const card = device.node.thisDevice ? thisGpuName : (profiles[device.node.hostname]?.gpuName ?? "");
  return card === "" ? "online" : shortGpuName(card);
}

export const NetworkList = memo(function NetworkList({ devices, profiles, capabilities, directory, thisGpuName, onOpen }: NetworkListProps) {
  return (
    <div className="flex flex-col gap-5">
      {groupsInOrder(devices).map(({ group, members }) => (
        <section key={group} className="flex flex-col gap-2" aria-label={group}>
          <h2 className="text-xs font-medium tracking-wider text-text-faint uppercase">{group}</h2>
          <div className="flex flex-col divide-y divide-border overflow-hidden rounded-lg border">
            {members.map((device) => {
              const { node } = device;
              const served = servingEntries(node.hostname, capabilities, directory).map((entry) => entry.label);
              return (
                <button
                  key={node.hostname}
                  type="button"
                  data-testid="list-device"
                  className="flex items-center gap-3 px-4 py-3 text-left hover:bg-surface-raised"
                  onClick={() => onOpen(node.hostname)}
                >
                  <StatusDot colour={node.online ? "online" : "faint"} size={10} />
                  <span className="flex w-48 shrink-0 flex-col">
                    <span className="flex items-baseline gap-1.5">
                      <span className="truncate text-sm font-medium">{node.hostname}</span>
                      {node.thisDevice && <span className="text-[11px] text-text-faint">this device</span>}
                    </span>
                    <span className="truncate text-[11px] text-text-faint">{cardLine(device, profiles, thisGpuName)}</span>
                  </span>
                  <span className="min-w-0 flex-1 truncate text-xs text-text-muted">{served.length > 0 ? served.join(", ") : "—"}</span>
                  {node.updateRequired ? (
                    <Pill text="update required" colour="#F87171" />
                  ) : (
                    node.updateAvailable && <Pill text="update" colour="#FBBF24" />
                  )}
                  <span className="w-16 shrink-0 text-right text-[11px] text-text-faint">
                    {node.daemonVersion !== "" ? `v${node.daemonVersion}` : ""}
                  </span>
                </button>
              );
            })}
          </div>
        </section>
      ))}
    </div>
  );
});
