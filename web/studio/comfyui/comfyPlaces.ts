// Where the ComfyUI interface can be opened from here: this device when its runtime runs, and
// every other device that offers it through a forward; and which addresses the window can frame.
import type { Provider } from "@/core/records/runtimes";
import type { TunnelForward, TunnelsOverview } from "@/core/records/tunnels";

export const COMFYUI_FORWARDABLE = "runtime:comfyui";
export const THIS_DEVICE = "local";

export interface ComfyPlace {
  /** "local" for this device, else the other device's host name. */
  node: string;
  label: string;
  /** This device's interface address; empty for another device. */
  localUrl: string;
}

export const noOverview: TunnelsOverview = { forwards: [], offered: [], published: [], fleet: [] };

export function comfyPlaces(runtimes: readonly Provider[], overview: TunnelsOverview, hostname: string): ComfyPlace[] {
  const places: ComfyPlace[] = [];
  const here = runtimes.find((runtime) => runtime.name === "comfyui" && runtime.reachable && runtime.uiPort > 0);
  if (here) {
    const label = hostname === "" ? "This device" : `${hostname} (this device)`;
    places.push({ node: THIS_DEVICE, label, localUrl: `http://localhost:${here.uiPort}` });
  }
  for (const device of overview.fleet) {
    if (device.forwardables.some((offered) => offered.identifier === COMFYUI_FORWARDABLE)) {
      places.push({ node: device.node, label: device.node, localUrl: "" });
    }
  }
  return places;
}

/** The address of an opened forward: the daemon's own, else its local port on this device. */
export const forwardAddress = (forward: TunnelForward) => forward.url || `http://localhost:${forward.localPort}`;

// The window's content policy lets a frame show only plain http on this computer's loopback
// names; any other address would be refused inside the frame with no word to the user.
const loopbackAuthority = /^http:\/\/(?:localhost|127\.0\.0\.1):(\d{1,5})(?:[/?#]|$)/i;

export function frameableAddress(address: string): boolean {
  const match = loopbackAuthority.exec(address);
  if (match === null) return false;
  const port = Number(match[1]);
  return port >= 1 && port <= 65_535;
}

export const cannotFrameText = (address: string) => `this window cannot show ComfyUI at ${address}`;

export const silentText = (address: string) => `ComfyUI does not answer at ${address} — it shows here once it does`;
