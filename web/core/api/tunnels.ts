// Forwards of other devices' ports to this device, and the ports this device publishes.

import { sessionRequest } from "@/core/transport/apiClients";
import {
  decodeTunnelForward,
  decodeTunnelsOverview,
  type TunnelForward,
  type TunnelsOverview,
} from "@/core/records/tunnels";
import { answered } from "./request";

export const apiGetTunnels = async (): Promise<TunnelsOverview> =>
  decodeTunnelsOverview(await sessionRequest("GET", "/api/tunnels"));

/** `forwardable` is a name the device offers, such as "session:{identifier}:{port}" or "runtime:comfyui". */
export const apiOpenTunnel = async (node: string, forwardable: string): Promise<TunnelForward> =>
  decodeTunnelForward(await sessionRequest("POST", "/api/tunnels", { node, forwardable }));

export const apiCloseTunnel = async (node: string, forwardable: string): Promise<void> =>
  answered(sessionRequest("POST", "/api/tunnels/close", { key: `${node}/${forwardable}` }));

export const apiPublishPort = async (port: number, label: string): Promise<void> =>
  answered(sessionRequest("POST", "/api/ports", { port, label }));

export const apiUnpublishPort = async (port: number): Promise<void> =>
  answered(sessionRequest("DELETE", `/api/ports/${port}`));
