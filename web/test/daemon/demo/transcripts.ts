// What the demo's sessions have said: a coding session on this device that waits for a
// permission, a finished terminal, and a session on the studio machine that keeps working, so
// that its transcript grows while it is watched.
import type { SessionHub } from "../sessionHub";
import { REMOTE_DEVICE } from "../fixtures/devices";

type Step = readonly [kind: string, payload: unknown];

const agent = (payload: Record<string, unknown>): Step => ["agent-update", payload];
const update = (payload: Record<string, unknown>): Step => agent({ type: "update", update: payload });
const said = (text: string, messageId: string): Step =>
  update({ sessionUpdate: "agent_message_chunk", content: { type: "text", text }, messageId });
const thought = (text: string, messageId: string): Step =>
  update({ sessionUpdate: "agent_thought_chunk", content: { type: "text", text }, messageId });

const footer = "/home/ada/code/site/src/footer.css";
const footerDiff = {
  type: "diff",
  path: footer,
  oldText: ".footer {\n  position: fixed;\n  bottom: 0;\n  z-index: 10;\n}\n",
  newText: ".footer {\n  position: sticky;\n  bottom: 0;\n  z-index: 1;\n}\n",
};

/** The session of this device: one turn so far, stopped at a permission request. */
const fixTheFooter: readonly Step[] = [
  agent({ type: "session", agentInfo: { name: "codex", title: "Codex", version: "0.30.0" } }),
  agent({ type: "prompt", id: "p1", text: "The footer covers the cookie banner on small screens. Fix it.", by: "local" }),
  thought("The footer is probably fixed above everything; its styles first.", "m1"),
  update({ sessionUpdate: "tool_call", toolCallId: "t1", title: "Read src/footer.css", kind: "read", status: "in_progress", locations: [{ path: footer }] }),
  update({ sessionUpdate: "tool_call_update", toolCallId: "t1", status: "completed" }),
  said("The footer is fixed at the bottom with z-index 10, above the banner's 5. ", "m2"),
  said("Making it sticky keeps it at the end of the page without covering anything.", "m2"),
  update({ sessionUpdate: "tool_call", toolCallId: "t2", title: "Edit src/footer.css", kind: "edit", status: "pending", content: [footerDiff], locations: [{ path: footer }] }),
  [
    "permission",
    {
      request: "r1",
      toolCall: { toolCallId: "t2", title: "Edit src/footer.css", content: [footerDiff], locations: [{ path: footer }] },
      options: [
        { optionId: "allow", name: "Allow", kind: "allow_once" },
        { optionId: "reject", name: "Reject", kind: "reject_once" },
      ],
    },
  ],
];

/** One round of the studio machine's render work; `round` keeps identifiers apart. */
function renderRound(round: number): readonly Step[] {
  const tool = `render-${round}`;
  const frames = `frames ${(round - 1) * 24 + 1}-${round * 24}`;
  return [
    agent({ type: "prompt", id: `p${round}`, text: `Render ${frames} of the turntable preview.`, by: "atlas" }),
    thought(`Batch ${round}: the scene is cached, so only the frames are new.`, `m${round}-a`),
    update({ sessionUpdate: "tool_call", toolCallId: tool, title: `Render ${frames}`, kind: "execute", status: "in_progress", rawInput: { command: `blender -b scene.blend -s ${(round - 1) * 24 + 1} -e ${round * 24} -a` } }),
    update({ sessionUpdate: "tool_call_update", toolCallId: tool, _meta: { terminal_output_delta: { data: "Fra:1 Mem:812M | Rendering 1 / 64 samples\n" } } }),
    update({ sessionUpdate: "tool_call_update", toolCallId: tool, _meta: { terminal_output_delta: { data: "Fra:12 Mem:816M | Rendering 64 / 64 samples\n" } } }),
    update({ sessionUpdate: "tool_call_update", toolCallId: tool, _meta: { terminal_output_delta: { data: "Fra:24 Mem:815M | Saved frame\n" } } }),
    update({ sessionUpdate: "tool_call_update", toolCallId: tool, status: "completed", _meta: { terminal_exit: { exit_code: 0, signal: "" } } }),
    said(`Rendered ${frames}; `, `m${round}-b`),
    said("each took about two seconds on the 4090.", `m${round}-b`),
    agent({ type: "turn", stopReason: "end_turn" }),
  ];
}

const append = (hub: SessionHub, node: string, id: string, [kind, payload]: Step) =>
  hub.append(node, id, kind, typeof payload === "string" ? payload : JSON.stringify(payload));

/** The ended terminal's output as a terminal sends it: lines end in CR LF. */
export const TERMINAL_OUTPUT = ["ada@atlas:~/code$ npm test", "", "  42 passing (1s)", "", "ada@atlas:~/code$ exit", ""].join("\r\n");

export interface LiveTranscripts {
  stop(): void;
}

/**
 * Stores the sessions' histories and starts the studio session's live work: one event every
 * `stepMs`, for a bounded number of rounds so that a forgotten demo does not grow without end.
 */
export function playDemoTranscripts(hub: SessionHub, thisHost: string, stepMs = 1500, rounds = 40): LiveTranscripts {
  for (const step of fixTheFooter) append(hub, thisHost, "s-agent-1", step);
  hub.append(thisHost, "s-term-2", "output", TERMINAL_OUTPUT);
  hub.end(thisHost, "s-term-2", "ended by the user");
  for (const step of renderRound(1)) append(hub, REMOTE_DEVICE, "s-remote-3", step);

  const live = Array.from({ length: rounds - 1 }, (_, index) => renderRound(index + 2)).flat();
  let next = 0;
  const timer = setInterval(() => {
    const step = live[next++];
    if (step) append(hub, REMOTE_DEVICE, "s-remote-3", step);
    else clearInterval(timer);
  }, stepMs);
  timer.unref();
  return { stop: () => clearInterval(timer) };
}
