// The network screen: the user's devices as a map or a list.
import { useEffect, useMemo, useState } from "react";
import { ListIcon, NetworkIcon, RefreshCwIcon } from "lucide-react";
import type { GatewayModel } from "@/core/records/gateway";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { countOf } from "../parts/shared";
import { NetworkList } from "./NetworkList";
import { NetworkMap } from "./NetworkMap";
import { networkDevices, servingEntries } from "./networkDevices";
import { readNetworkView, writeNetworkView, type NetworkView } from "./viewPreference";

const noRows: GatewayModel[] = [];

export function networkDescription(nodeCount: number, onlineCount: number, servingCount: number): string {
  if (nodeCount === 0) return "Your devices appear here once this one is signed in.";
  return `${onlineCount} of ${countOf(nodeCount, "device")} online · ${countOf(servingCount, "model")} serving`;
}

function ViewSwitch({ view, onChange }: { view: NetworkView; onChange: (view: NetworkView) => void }) {
  const choice = (value: NetworkView, label: string, Icon: typeof ListIcon) => (
    <Button type="button" variant="toggle" size="segment" className="gap-1.5 rounded-none" aria-pressed={view === value} onClick={() => onChange(value)}>
      <Icon className="size-3.5" />
      {label}
    </Button>
  );
  return (
    <div className="flex overflow-hidden rounded-md border">
      {choice("map", "Map", NetworkIcon)}
      {choice("list", "List", ListIcon)}
    </div>
  );
}

export function NetworkScreen({ listOnly = false }: { listOnly?: boolean }) {
  const nodes = useAppStore((s) => s.nodes);
  const capabilities = useAppStore((s) => s.capabilities);
  const directory = useAppStore((s) => s.modelDirectory?.models ?? noRows);
  const profiles = useAppStore((s) => s.profiles);
  const thisGpuName = useAppStore((s) => s.telemetry?.gpus[0]?.name ?? "");
  const openDevice = useAppStore((s) => s.openDevice);
  const [chosen, setChosen] = useState<NetworkView>(readNetworkView);
  const view = listOnly ? "list" : chosen;

  useEffect(() => {
    const state = useAppStore.getState();
    void state.refresh();
    if (!state.modelDirectory) void state.loadModels();
  }, []);

  const devices = useMemo(() => networkDevices(nodes, capabilities, directory), [nodes, capabilities, directory]);
  const serving = useMemo(
    () => nodes.reduce((sum, node) => sum + servingEntries(node.hostname, capabilities, directory).length, 0),
    [nodes, capabilities, directory],
  );
  const online = nodes.filter((node) => node.online).length;
  const choose = (next: NetworkView) => {
    setChosen(next);
    writeNetworkView(next);
  };

  return (
    <ScreenFrame
      title={listOnly ? "Devices" : "Network"}
      description={networkDescription(nodes.length, online, serving)}
      scrolls={view === "list"}
      actions={
        <>
          {!listOnly && <ViewSwitch view={view} onChange={choose} />}
          <Button variant="ghost" size="icon-sm" aria-label="Refresh" title="Refresh" onClick={() => void useAppStore.getState().refresh()}>
            <RefreshCwIcon />
          </Button>
        </>
      }
    >
      {view === "map" ? (
        <div className="mx-7 mb-4 min-h-0 flex-1">
          <NetworkMap devices={devices} onOpen={openDevice} />
        </div>
      ) : (
        <NetworkList
          devices={devices}
          profiles={profiles}
          capabilities={capabilities}
          directory={directory}
          thisGpuName={thisGpuName}
          onOpen={openDevice}
        />
      )}
    </ScreenFrame>
  );
}
