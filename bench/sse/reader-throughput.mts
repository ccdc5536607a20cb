// Figures for the event-stream reader: small events per second through it, in Node.
// Run with bench/sse/run.sh.
import { performance } from "node:perf_hooks";
import { readServerSentEvents } from "@/core/streams/sseReader";
import { Figures, nodeReferenceTimes } from "../lib/figures.mjs";

const EVENTS = 200_000;
const CHUNK_BYTES = 16 * 1024;
const ROUNDS = 5;

function streamText(): string {
  const lines: string[] = [];
  for (let sequence = 1; sequence <= EVENTS; sequence++) {
    lines.push(`event: delta\ndata: {"bootId":"b1","sequence":${sequence},"channel":"node","payload":{"ok":true}}\n\n`);
  }
  return lines.join("");
}

function chunked(bytes: Uint8Array): ReadableStream<Uint8Array> {
  let offset = 0;
  return new ReadableStream({
    pull(controller) {
      if (offset >= bytes.length) return controller.close();
      controller.enqueue(bytes.subarray(offset, offset + CHUNK_BYTES));
      offset += CHUNK_BYTES;
    },
  });
}

const figures = new Figures("sse reader", "node");
figures.reference(nodeReferenceTimes());
const bytes = new TextEncoder().encode(streamText());
const rates: number[] = [];
for (let round = 0; round < ROUNDS; round++) {
  let count = 0;
  const start = performance.now();
  await readServerSentEvents(chunked(bytes), () => void count++);
  const seconds = (performance.now() - start) / 1000;
  if (count !== EVENTS) throw new Error(`read ${count} events, expected ${EVENTS}`);
  rates.push(EVENTS / seconds);
}
rates.sort((a, b) => a - b);
const median = rates[Math.floor(rates.length / 2)]!;
console.log(`event-stream reader: ${EVENTS} events (${(bytes.length / 1e6).toFixed(1)} MB) in ${CHUNK_BYTES / 1024} KiB chunks`);
console.log(`  median ${Math.round(median).toLocaleString("en")} events/s, ${((median * bytes.length) / EVENTS / 1e6).toFixed(1)} MB/s`);
console.log(`  slowest ${Math.round(rates[0]!).toLocaleString("en")} events/s, fastest ${Math.round(rates.at(-1)!).toLocaleString("en")} events/s`);
figures.reference(nodeReferenceTimes());
figures.add("event-stream reader, small events (median)", median, "events/s", { least: 100_000 });
figures.print();
