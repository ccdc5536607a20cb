// Figures for the transcript reducer, file diffs and the markdown subset.
// Run with bench/transcript/run.sh.
import { performance } from "node:perf_hooks";
import { createElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { diffHunks, emptyTranscript, reduceSessionEvent, type Transcript } from "@/sessions/transcript";
import { MarkdownView } from "@/studio/markdown/MarkdownView";

type Event = { kind: string; text: string; sequence: number };

/** A long agent session: turns of thinking, streamed answers, tool calls with output, plans and questions. */
function session(total: number): Event[] {
  const events: Event[] = [];
  const push = (kind: string, payload: unknown) =>
    events.push({ kind, text: typeof payload === "string" ? payload : JSON.stringify(payload), sequence: events.length + 1 });
  const update = (payload: Record<string, unknown>) => push("agent-update", { type: "update", update: payload });
  for (let turn = 0; events.length < total; turn += 1) {
    push("agent-update", { type: "prompt", id: `p${turn}`, text: `Please look at module ${turn} and fix the failing test.`, by: "local" });
    for (let index = 0; index < 15; index += 1) {
      update({ sessionUpdate: "agent_thought_chunk", messageId: `t${turn}`, content: { type: "text", text: "thinking about it " } });
    }
    for (let call = 0; call < 3; call += 1) {
      const toolCallId = `call-${turn}-${call}`;
      update({ sessionUpdate: "tool_call", toolCallId, title: "Run tests", kind: "execute", status: "in_progress", rawInput: { command: ["npm", "test", `--filter=${turn}`] } });
      for (let chunk = 0; chunk < 8; chunk += 1) {
        update({
          sessionUpdate: "tool_call_update",
          toolCallId,
          _meta: { terminal_output_delta: { terminal_id: toolCallId, data: `\u001b[32m✓\u001b[0m test ${chunk} passed in 12ms\r\n`.repeat(4) } },
        });
      }
      update({ sessionUpdate: "tool_call_update", toolCallId, status: "completed", _meta: { terminal_exit: { exit_code: 0 } } });
    }
    update({ sessionUpdate: "tool_call", toolCallId: `edit-${turn}`, title: "Edit src/a.ts", kind: "edit", content: [{ type: "diff", path: "src/a.ts", oldText: "a\nb\nc", newText: "a\nB\nc" }] });
    if (turn % 10 === 0) {
      push("permission", { request: `r${turn}`, toolCall: { toolCallId: `edit-${turn}`, title: "Edit src/a.ts" }, options: [{ optionId: "allow", name: "Allow", kind: "allow_once" }] });
      push("permission-resolved", { request: `r${turn}`, option: "allow", by: "local" });
    }
    update({ sessionUpdate: "plan", entries: [{ content: "Find the failure", status: "completed" }, { content: "Fix it", status: "in_progress" }] });
    for (let index = 0; index < 40; index += 1) {
      update({ sessionUpdate: "agent_message_chunk", messageId: `a${turn}`, content: { type: "text", text: `The **fix** for \`module${turn}\` is done; ` } });
    }
    update({ sessionUpdate: "usage_update", used: 1000 * turn, size: 200_000, cost: { amount: turn / 100, currency: "USD" } });
    push("agent-update", { type: "turn", stopReason: "end_turn" });
  }
  return events.slice(0, total);
}

function fold(events: readonly Event[]): Transcript {
  let transcript = emptyTranscript;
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
