// The network map and list alone on a page, for the benchmark in bench/network: the first render
// of each with many devices, and the script time of the map's animation frames with the number
// of React renders they cause.
import { Profiler } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "@/shell/styles.css";
import { decodeCapability, decodeFleetNode } from "@/core/records/status";
import { NetworkList } from "@/models/network/NetworkList";
import { NetworkMap } from "@/models/network/NetworkMap";
import { networkDevices } from "@/models/network/networkDevices";
import type { FrameClock } from "@/models/network/packets";

const names = ["desk", "laptop", "nas-box", "pixel", "server", "mbp", "studio", "pi"];
const badges = ["", "Shared", "Family", "Lab"];

function fleet(count: number) {
  const nodes = Array.from({ length: count }, (_, i) =>
    decodeFleetNode({
      hostname: `${names[i % names.length]}-${i}`,
      online: i % 4 !== 3,
      thisDevice: i === 0,
      badge: badges[i % badges.length],
      daemonVersion: "1.4.0",
      updateAvailable: i % 7 === 0,
      lastSeen: "2025-04-30T18:02:00Z",
    }),
  );
  const capabilities = nodes.map((node, i) =>
    decodeCapability({ node: node.hostname, identifier: `org/model-${i}`, kind: "CAPABILITY_KIND_CHAT", state: "serving", modality: "chat" }),
  );
  return { nodes, capabilities };
}

const root = createRoot(document.getElementById("root")!);
let renders = 0;
const counted = (onRender: () => void) => () => {
  renders += 1;
  onRender();
};

/** Milliseconds to the commit, and to the end of the style and layout of what was committed. */
function timeFirstRender(view: "map" | "list", count: number): { render: number; total: number } {
  flushSync(() => root.render(null));
  const { nodes, capabilities } = fleet(count);
  const start = performance.now();
  const devices = networkDevices(nodes, capabilities, []);
  flushSync(() =>
    root.render(
      view === "map" ? (
        <NetworkMap devices={devices} onOpen={() => undefined} />
      ) : (
        <NetworkList devices={devices} profiles={{}} capabilities={capabilities} directory={[]} thisGpuName="RTX 4090" onOpen={() => undefined} />
      ),
    ),
  );
  const render = performance.now() - start;
  void document.body.getBoundingClientRect();
  return { render, total: performance.now() - start };
}

/** Runs the map's packets for `frames` frames; gives each frame's script time and the React renders meanwhile. */
function timeFrames(online: number, frames: number): Promise<{ times: number[]; renders: number }> {
  flushSync(() => root.render(null));
  const { nodes, capabilities } = fleet(online + 1);
  const devices = networkDevices(nodes.map((n) => ({ ...n, online: true })), capabilities, []);
  const times: number[] = [];
  return new Promise((resolve) => {
    const clock: FrameClock = {
      request: (callback) =>
        requestAnimationFrame((time) => {
          const start = performance.now();
          callback(time);
          times.push(performance.now() - start);
          if (times.length === frames) resolve({ times, renders: rendersAtStart === null ? 0 : renders - rendersAtStart });
        }),
      cancel: (handle) => cancelAnimationFrame(handle),
      isVisible: () => true,
      watchVisibility: () => () => undefined,
      random: Math.random,
    };
    let rendersAtStart: number | null = null;
    flushSync(() =>
      root.render(
        <Profiler id="map" onRender={counted(() => undefined)}>
          <NetworkMap devices={devices} onOpen={() => undefined} clock={clock} />
        </Profiler>,
      ),
    );
    rendersAtStart = renders;
  });
}

Object.assign(window, { bench: { timeFirstRender, timeFrames } });
