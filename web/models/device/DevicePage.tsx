// One device of the account: its update, its readings over the week, its runtimes, what it
// serves, and the ways to manage it.
import { useMemo } from "react";
import { shortGpuName } from "@/core/display/names";
import type { GatewayModel } from "@/core/records/gateway";
import type { FleetNode } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { offlineText, servingEntries } from "../network/networkDevices";
import { DeviceRuntimes } from "./DeviceRuntimes";
import { ManageMenu } from "./ManageMenu";
import { DeviceUpdateRow } from "./NodeUpdateRow";
import { ReadingTiles, UsageBox } from "./ReadingTiles";
import { RunningModels } from "./RunningModels";
import { useNodeTelemetry } from "./useNodeTelemetry";

const noRows: GatewayModel[] = [];

export function deviceDescription(node: FleetNode, gpuName: string): string {
  const badge = node.badge && node.badge !== "Mine" ? node.badge : node.thisDevice ? "this device" : "Mine";
  return [
    badge,
    node.online ? "online" : offlineText(node),
    node.daemonVersion !== "" ? `v${node.daemonVersion}` : "",
    gpuName !== "" ? shortGpuName(gpuName) : "",
  ]
    .filter((part) => part !== "")
    .join(" · ");
}

function DeviceContent({ node }: { node: FleetNode }) {
  const back = { label: "Network", action: () => useAppStore.getState().setScreen("network") };
  const profile = useAppStore((s) => s.profiles[node.hostname]);
  const capabilities = useAppStore((s) => s.capabilities);
  const directory = useAppStore((s) => s.modelDirectory?.models ?? noRows);
  const { live, week } = useNodeTelemetry(node);
  const entries = useMemo(() => servingEntries(node.hostname, capabilities, directory), [node.hostname, capabilities, directory]);
  const gpuName = profile?.gpuName || live?.gpus[0]?.name || "";

  return (
    <ScreenFrame title={node.hostname} back={back} description={deviceDescription(node, gpuName)}>
      <div className="flex flex-col gap-6">
        <DeviceUpdateRow node={node} />
        {node.online ? (
          <>
            <ReadingTiles live={live} week={week} />
            <UsageBox week={week} />
          </>
        ) : (
          <p className="text-[13px] text-text-muted">{node.unreachable || "Offline — its readings and controls come back when it does."}</p>
        )}
        <DeviceRuntimes node={node} />
        <RunningModels node={node} entries={entries} />
        <ManageMenu node={node} />
      </div>
    </ScreenFrame>
  );
}

export function DevicePage() {
  const selected = useAppStore((s) => s.selectedDevice);
  const node = useAppStore((s) => s.nodes.find((n) => n.hostname === s.selectedDevice));
  if (!node) {
    return (
      <ScreenFrame
        title={selected || "Device"}
        back={{ label: "Network", action: () => useAppStore.getState().setScreen("network") }}
        description="This device is no longer in your network."
      />
    );
  }
  // Everything the page keeps of a device starts afresh when another device is shown.
  return <DeviceContent key={node.hostname} node={node} />;
}
