import { describe, expect, it } from "vitest";
import { decodeProvider } from "@/core/records/runtimes";
import { decodeTunnelForward, decodeTunnelsOverview } from "@/core/records/tunnels";
import { comfyPlaces, forwardAddress, frameableAddress } from "./comfyPlaces";

describe("which addresses the window can frame", () => {
  it.each([
    ["http://localhost:8188", true],
    ["http://127.0.0.1:51000/", true],
    ["http://127.0.0.1:1", true],
    ["http://localhost:65535/?workflow=a#top", true],
    ["HTTP://LOCALHOST:8188", true],
    ["http://localhost:80", true],
    ["http://localhost:0", false],
    ["http://localhost:65536", false],
    ["http://localhost:123456", false],
    ["http://localhost", false],
    ["http://localhost:/", false],
    ["https://localhost:8188", false],
    ["http://100.64.0.2:8188", false],
    ["http://[::1]:8188", false],
    ["http://localhost.example.com:8188", false],
    ["http://localhost:8188@example.com/", false],
    ["http://user@localhost:8188", false],
    ["ws://localhost:8188", false],
    ["javascript:alert(1)//http://localhost:8188", false],
    ["", false],
  ])("%s → %s", (address, frameable) => {
    expect(frameableAddress(address)).toBe(frameable);
  });
});

const comfyui = (fields: Record<string, unknown>) => decodeProvider({ name: "comfyui", installed: true, ...fields });
const fleet = decodeTunnelsOverview({
  fleet: [
    { node: "studio", forwardables: [{ identifier: "runtime:comfyui", port: 8188 }] },
    { node: "laptop", forwardables: [{ identifier: "session:s-1:5173", port: 5173 }] },
    { node: "tower", forwardables: [{ identifier: "runtime:comfyui", port: 8189 }] },
  ],
});
const none = decodeTunnelsOverview({});

describe("the places ComfyUI can be opened from", () => {
  it.each([
    ["runs here, empty host name", [comfyui({ reachable: true, uiPort: 8188 })], none, "", [["local", "This device", "http://localhost:8188"]]],
    ["runs here", [comfyui({ reachable: true, uiPort: 8190 })], none, "ada", [["local", "ada (this device)", "http://localhost:8190"]]],
    ["installed but not reachable", [comfyui({ reachable: false, uiPort: 8188 })], none, "ada", []],
    ["reachable without an interface port", [comfyui({ reachable: true, uiPort: 0 })], none, "ada", []],
    [
      "here and on two other devices",
      [comfyui({ reachable: true, uiPort: 8188 })],
      fleet,
      "ada",
      [["local", "ada (this device)", "http://localhost:8188"], ["studio", "studio", ""], ["tower", "tower", ""]],
    ],
    ["only elsewhere", [], fleet, "ada", [["studio", "studio", ""], ["tower", "tower", ""]]],
  ])("%s", (_what, runtimes, overview, hostname, expected) => {
    expect(comfyPlaces(runtimes, overview, hostname).map((p) => [p.node, p.label, p.localUrl])).toEqual(expected);
  });

  it.each([
    [{ url: "http://127.0.0.1:8188", localPort: 8188 }, "http://127.0.0.1:8188"],
    [{ url: "", localPort: 51000 }, "http://localhost:51000"],
  ])("a forward %o is shown at %s", (forward, address) => {
    expect(forwardAddress(decodeTunnelForward(forward))).toBe(address);
  });
});
