// The runtimes a device runs, started and stopped from its page: this device's from the store,
// another device's from its profile.
import { useEffect } from "react";
import { apiStartNodeProvider, apiStartProvider, apiStopNodeProvider, apiStopProvider } from "@/core/api/runtimes";
import type { FleetNode, NodeProfile } from "@/core/records/status";
import type { Provider } from "@/core/records/runtimes";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { ErrorLine } from "@/core/ui/error-line";
import { StatusDot, useBusyActions } from "../parts/shared";
import { DeviceSection } from "./DeviceSection";

export interface DeviceRuntime {
  name: string;
  displayName: string;
  running: boolean;
  startable: boolean;
  stoppable: boolean;
}

export function localDeviceRuntimes(runtimes: readonly Provider[]): DeviceRuntime[] {
  return runtimes
    .filter((r) => r.installed && (r.canStart || r.canStop || r.reachable))
    .map((r) => ({
      name: r.name,
      displayName: r.displayName,
      running: r.reachable,
      startable: r.canStart && !r.startNeedsModel,
      stoppable: r.canStop,
    }));
}

export function profileRuntimes(profile: NodeProfile | undefined): DeviceRuntime[] {
  return (profile?.runtimes ?? [])
    .filter((r) => r.installed)
    .map((r) => ({ name: r.name, displayName: r.displayName || r.name, running: r.reachable, startable: true, stoppable: true }));
}

export function DeviceRuntimes({ node }: { node: FleetNode }) {
  const here = node.thisDevice;
  const runtimes = useAppStore((s) => (here ? s.runtimes : null));
  const profile = useAppStore((s) => s.profiles[node.hostname]);
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  const actions = useBusyActions();

  useEffect(() => {
    if (here) void loadRuntimes();
  }, [here, loadRuntimes]);

  const list = runtimes ? localDeviceRuntimes(runtimes) : profileRuntimes(profile);
  if (list.length === 0) return null;

  const act = (runtime: DeviceRuntime, start: boolean) => {
    const request = here
      ? () => (start ? apiStartProvider(runtime.name) : apiStopProvider(runtime.name))
      : () => (start ? apiStartNodeProvider(node.hostname, runtime.name) : apiStopNodeProvider(node.hostname, runtime.name));
    void actions.run(runtime.name, request, here ? loadRuntimes : undefined);
  };

  return (
    <DeviceSection title="Runtimes">
      {list.map((runtime) => (
        <div key={runtime.name} className="flex items-center gap-3 px-4 py-2.5" data-testid="device-runtime">
          <StatusDot colour={runtime.running ? "online" : "faint"} />
          <span className="text-[13px]">{runtime.displayName}</span>
          <span className="text-xs text-text-faint">{runtime.running ? "running" : "stopped"}</span>
          <span className="ml-auto">
            {node.online && runtime.running && runtime.stoppable && (
              <Button size="xs" variant="outline" disabled={actions.isBusy(runtime.name)} onClick={() => act(runtime, false)}>
                Stop
              </Button>
            )}
            {node.online && !runtime.running && runtime.startable && (
              <Button size="xs" variant="outline" disabled={actions.isBusy(runtime.name)} onClick={() => act(runtime, true)}>
                Start
              </Button>
            )}
          </span>
        </div>
      ))}
      {actions.error && (
        <div className="px-4 py-2">
          <ErrorLine text={actions.error} />
        </div>
      )}
    </DeviceSection>
  );
}
