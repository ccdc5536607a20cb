// Ports that devices offer for forwarding, and the forwards open to this device.

import { asBoolean, asList, asNumber, asObject, asString } from "./decode";

export interface OfferedPort {
  /** The forwardable's name, such as "session:{identifier}:{port}" or "runtime:comfyui". */
  identifier: string;
  port: number;
  label: string;
}

export function decodeOfferedPort(value: unknown): OfferedPort {
  const o = asObject(value);
  return { identifier: asString(o.identifier), port: asNumber(o.port), label: asString(o.label) };
}

export interface TunnelForward {
  node: string;
  forwardable: string;
  label: string;
  localPort: number;
  samePort: boolean;
  url: string;
  connections: number;
}

export function decodeTunnelForward(value: unknown): TunnelForward {
  const o = asObject(value);
  return {
    node: asString(o.node),
    forwardable: asString(o.forwardable),
    label: asString(o.label),
    localPort: asNumber(o.localPort),
    samePort: asBoolean(o.samePort),
    url: asString(o.url),
    connections: asNumber(o.connections),
  };
}

export interface PublishedPort {
  port: number;
  label: string;
}

export function decodePublishedPort(value: unknown): PublishedPort {
  const o = asObject(value);
  return { port: asNumber(o.port), label: asString(o.label) };
}

export interface FleetOffer {
  node: string;
  forwardables: OfferedPort[];
}

export function decodeFleetOffer(value: unknown): FleetOffer {
  const o = asObject(value);
  return { node: asString(o.node), forwardables: asList(o.forwardables, decodeOfferedPort) };
}

export interface TunnelsOverview {
  forwards: TunnelForward[];
  offered: OfferedPort[];
  published: PublishedPort[];
  fleet: FleetOffer[];
}

export function decodeTunnelsOverview(value: unknown): TunnelsOverview {
  const o = asObject(value);
  return {
    forwards: asList(o.forwards, decodeTunnelForward),
    offered: asList(o.offered, decodeOfferedPort),
    published: asList(o.published, decodePublishedPort),
    fleet: asList(o.fleet, decodeFleetOffer),
  };
}
