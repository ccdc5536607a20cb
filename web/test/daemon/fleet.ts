// A network of many devices for the stand-in, and the "fleet" channel's payload with every
// device's profile (its graphics card and runtimes), as the daemon pushes it.
import { initialProviders } from "./fixtures/runtimes";
import type { Standin } from "./server";
import type { DaemonState } from "./state";

const kinds = ["desktop", "laptop", "nas-box", "pixel", "server", "mbp"];
const badges = ["", "", "Shared", "Family"];

/**
 * Adds `count` devices beside the ones the stand-in has, named "<kind>-<n>": every third one
 * offline, the badges mixed so that the map draws several groups, each with a runtime of its own.
 */
export function addDevices(state: DaemonState, count: number): string[] {
  const template = [...state.fixtures.devices.values()].find((d) => !d.node.thisDevice)!;
  const names: string[] = [];
  for (let i = 0; i < count; i++) {
    const hostname = `${kinds[i % kinds.length]}-${i + 1}`;
    const online = i % 3 !== 2;
    const device = structuredClone(template);
    device.node = {
      ...device.node,
      hostname,
      overlayAddress: online ? `100.64.1.${i + 1}` : "",
      online,
      badge: badges[i % badges.length]!,
      lastSeen: online ? "" : "2025-04-30T18:02:00Z",
      updateAvailable: i % 5 === 0,
      updateRequired: false,
    };
    state.fixtures.devices.set(hostname, device);
    state.fixtures.providers.set(hostname, initialProviders());
    names.push(hostname);
  }
  return names;
}

/** Every device's profile in the wire form: the hostname beside a nested `profile`. */
export function deviceProfiles(state: DaemonState): Record<string, unknown>[] {
  return [...state.fixtures.devices.values()].map((device) => ({
    hostname: device.node.hostname,
    profile: {
      gpuName: device.setup.hardware.gpuName,
      backend: device.setup.hardware.graphics?.nativeBackend ?? "",
      usableMemoryGigabytes: device.setup.hardware.usableMemoryGigabytes,
      runtimes: (state.fixtures.providers.get(device.node.hostname) ?? []).map((runtime) => ({
        name: runtime.name,
        displayName: runtime.displayName,
        runtimeClass: runtime.runtimeClass,
        shared: runtime.shared,
        reachable: runtime.reachable,
        installed: runtime.installed,
      })),
    },
  }));
}

/** Pushes the devices, what they serve and their profiles on the "fleet" channel. */
export function publishFleet(daemon: Standin): void {
  const { state } = daemon;
  daemon.events.publish("fleet", {
    nodes: [...state.fixtures.devices.values()].map((device) => device.node),
    capabilities: state.fixtures.capabilities.filter((c) => c.state === "serving"),
    profiles: deviceProfiles(state),
  });
}
