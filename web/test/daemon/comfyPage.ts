// A tiny ComfyUI interface on a loopback port of its own (port 0: any free one), as a device that
// runs ComfyUI serves it, and the fixtures that make this device and the other device offer it.
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { decodeProvider } from "@/core/records/runtimes";
import { REMOTE_DEVICE } from "./fixtures/devices";
import type { DaemonState } from "./state";

// Tells the page that frames it that it was shown, which a test cannot see across origins.
const page = `<!doctype html><html><head><title>ComfyUI</title></head>
<body style="font-family:sans-serif"><h1>ComfyUI</h1><p id="graph">stand-in node graph</p>
<script>parent.postMessage({ comfyui: "shown", port: location.port }, "*");</script></body></html>`;

export interface ComfyPage {
  readonly port: number;
  /** Requests the page answered, by path. */
  readonly served: string[];
  close(): Promise<void>;
}

/** A loopback port that nothing listens on now: one the system just handed out and took back. */
export async function silentLoopbackPort(): Promise<number> {
  const probe = createServer();
  await new Promise<void>((resolve) => probe.listen(0, "127.0.0.1", resolve));
  const { port } = probe.address() as AddressInfo;
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

/** Serves the page on the port given, or on any free one. */
export async function startComfyPage(port = 0): Promise<ComfyPage> {
  const served: string[] = [];
  const server = createServer((request, response) => {
    served.push(request.url ?? "/");
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    response.end(page);
  });
  await new Promise<void>((resolve) => server.listen(port, "127.0.0.1", resolve));
  return {
    port: (server.address() as AddressInfo).port,
    served,
    close: () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        // A browser keeps its connections for reuse; they would hold the close for ever.
        server.closeAllConnections();
      }),
  };
}

/** ComfyUI runs on this device with its interface at the port, and the other device offers it for forwarding from the same port. */
export function offerComfyUi(state: DaemonState, port: number): void {
  for (const [host, providers] of state.fixtures.providers) {
    state.fixtures.providers.set(
      host,
      providers.map((provider) =>
        provider.name === "comfyui"
          ? decodeProvider({ name: "comfyui", displayName: "ComfyUI", class: "studio", installed: true, reachable: true, uiPort: port })
          : provider,
      ),
    );
  }
  const remote = state.fixtures.tunnels.fleet.find((device) => device.node === REMOTE_DEVICE);
  const offered = remote?.forwardables.find((forwardable) => forwardable.identifier === "runtime:comfyui");
  if (offered) offered.port = port;
  // No forward is open yet: the first request opens one at the offered port.
  state.fixtures.tunnels.forwards = state.fixtures.tunnels.forwards.filter((forward) => forward.forwardable !== "runtime:comfyui");
}
