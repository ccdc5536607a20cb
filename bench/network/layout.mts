// Figures for the network map's layout in Node: time to place 200 devices in several groups.
// Run with bench/network/run.sh.
import { performance } from "node:perf_hooks";
import { Figures, nodeReferenceTimes } from "../lib/figures.mjs";
import { layoutNetworkMap, type MapDevice } from "@/models/network/layoutNetworkMap";

const DEVICES = 200;
const ROUNDS = 2_000;
const badges = ["Mine", "Shared", "Family", "Lab"];
const devices: MapDevice[] = Array.from({ length: DEVICES }, (_, i) => ({
  node: { hostname: `device-${i}`, thisDevice: i === 0 },
  group: badges[i % badges.length]!,
}));

const figures = new Figures("network layout", "node");
figures.reference(nodeReferenceTimes());
const times: number[] = [];
for (let round = 0; round < ROUNDS; round++) {
  const start = performance.now();
  layoutNetworkMap(devices);
  times.push(performance.now() - start);
}
times.sort((a, b) => a - b);
const at = (q: number) => times[Math.min(times.length - 1, Math.floor(q * times.length))]!.toFixed(3);
console.log(`layoutNetworkMap, ${DEVICES} devices: median ${at(0.5)} ms, p95 ${at(0.95)} ms, max ${at(1)} ms (${ROUNDS} runs)`);
figures.add(`layoutNetworkMap, ${DEVICES} devices (median)`, times[Math.floor(times.length / 2)]!, "ms", { most: 5 });
figures.reference(nodeReferenceTimes());
figures.print();
