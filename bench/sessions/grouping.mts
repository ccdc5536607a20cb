// How long grouping 5,000 sessions on 20 devices takes in Node, by device and by project.
import { decodeSessionPolicy } from "@/core/records/sessions";
import { groupSessions } from "@/sessions/list/grouping";
import { manySessionDevices } from "./fixtures.mts";
import { Figures, nodeReferenceTimes } from "../lib/figures.mjs";

const figures = new Figures("sessions grouping", "node");
figures.reference(nodeReferenceTimes());

const answer = { policy: decodeSessionPolicy({}), devices: manySessionDevices(5_000, 20) };
for (const grouping of ["device", "project"] as const) {
  for (let i = 0; i < 5; i++) groupSessions(answer, grouping);
  const times: number[] = [];
  for (let i = 0; i < 30; i++) {
    const start = performance.now();
    groupSessions(answer, grouping);
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  console.log(
    `groupSessions, 5,000 sessions on 20 devices, by ${grouping}: median ${times[15]!.toFixed(1)} ms, max ${times.at(-1)!.toFixed(1)} ms`,
  );
  figures.add(`groupSessions, 5,000 sessions on 20 devices, by ${grouping} (median)`, times[15]!, "ms", { most: 50 });
}
figures.reference(nodeReferenceTimes());
figures.print();
