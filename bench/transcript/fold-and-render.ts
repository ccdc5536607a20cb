// Figures for the transcript reducer, file diffs and the markdown subset.
// Run with bench/transcript/run.sh.
import { performance } from "node:perf_hooks";
import { createElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { diffHunks, emptyTranscript, reduceSessionEvent, type Transcript } from "@/sessions/transcript";
import { answers, openRequests, queuedPrompts, session, type Event } from "./session";
import { MarkdownView } from "@/core/markdown/MarkdownView";
import { Figures, nodeReferenceTimes } from "../lib/figures.mjs";

const figures = new Figures("transcript", "node");
figures.reference(nodeReferenceTimes());

function fold(events: readonly Event[], start: Transcript = emptyTranscript): Transcript {
  let transcript = start;
  for (const event of events) transcript = reduceSessionEvent(transcript, event.kind, event.text, event.sequence);
  return transcript;
}

function best(runs: number, work: () => void): number {
  let fastest = Infinity;
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    work();
    fastest = Math.min(fastest, performance.now() - start);
  }
  return fastest;
}

const events = session(100_000);
let items = 0;
const foldMs = best(3, () => {
  items = fold(events).items.length;
});
console.log(`fold 100000 events: ${foldMs.toFixed(0)} ms (${Math.round(100_000 / (foldMs / 1000)).toLocaleString("en")} events/s, ${items} items)`);
figures.add("fold of 100,000 events (best of 3)", foldMs, "ms", { most: 1_000 });

// Requests nobody answers and prompts sent while a turn runs pile up in the session's lists;
// each event must cost the same however long those lists are.
const many = 20_000;
for (const kind of ["permission", "elicitation"] as const) {
  const opening = openRequests(kind, many);
  let opened = emptyTranscript;
  const openMs = best(3, () => {
    opened = fold(opening);
  });
  const pending = kind === "permission" ? opened.session.pendingPermissions : opened.session.pendingElicitations;
  console.log(`fold ${many} open ${kind} requests: ${openMs.toFixed(0)} ms (${pending.length} waiting)`);
  const answering = answers(kind, many, many);
  let answered = opened;
  const answerMs = best(3, () => {
    answered = fold(answering, opened);
  });
  const left = kind === "permission" ? answered.session.pendingPermissions : answered.session.pendingElicitations;
  console.log(`fold the ${many} answers to them: ${answerMs.toFixed(0)} ms (${left.length} waiting)`);
}
const queueing = queuedPrompts(many);
let queued = emptyTranscript;
const queueMs = best(3, () => {
  queued = fold(queueing);
});
console.log(`fold ${many} queued prompts: ${queueMs.toFixed(0)} ms (${queued.session.queued.length} queued)`);

const paragraph = "Here is **what changed** in `src/a.ts`, see [the docs](https://example.com/docs) and *why* it matters.\n";
const message = [
  "# Summary\n",
  paragraph.repeat(3),
  "- first point\n- second point\n1. numbered\n> quoted remark\n",
  "```ts\nconst answer = 42;\nexport default answer;\n```\n\n",
].join("");
const large = message.repeat(Math.ceil(200_000 / message.length)).slice(0, 200_000);
const hostile = "[".repeat(200_000);
for (const [name, text] of [["200 KB message", large], ["200 KB of unclosed brackets", hostile]] as const) {
  const ms = best(5, () => {
    renderToStaticMarkup(createElement(MarkdownView, { text }));
  });
  console.log(`markdown render, ${name}: ${ms.toFixed(1)} ms`);
}

// A whole file rewritten is the slowest case for the line diff: its cost grows with the file
// times the number of changed lines, up to the edit limit where it gives up.
for (const lines of [500, 2_000, 5_000]) {
  const numbered = (word: string) => Array.from({ length: lines }, (_, index) => `${word} ${index}`).join("\n");
  const before = numbered("old");
  const after = numbered("new");
  const ms = best(1, () => {
    diffHunks({ oldText: before, newText: after });
  });
  console.log(`diff of a rewritten ${lines}-line file: ${ms.toFixed(0)} ms`);
}
figures.reference(nodeReferenceTimes());
figures.print();
