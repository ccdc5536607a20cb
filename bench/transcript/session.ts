// A long agent session as the daemon streams it, for the transcript benchmarks.

export type Event = { kind: string; text: string; sequence: number };

/** A long agent session: turns of thinking, streamed answers, tool calls with output, plans and questions. */
export function session(total: number): Event[] {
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

/** Requests the user has not answered yet, each on its own tool call: "permission" or "elicitation" events. */
export function openRequests(kind: "permission" | "elicitation", total: number): Event[] {
  return Array.from({ length: total }, (_, index) => {
    const request = `r${index}`;
    const payload =
      kind === "permission"
        ? { request, toolCall: { toolCallId: `call-${index}`, title: "Edit src/a.ts" }, options: [{ optionId: "allow", name: "Allow", kind: "allow_once" }] }
        : { request, message: "Which branch?", requestedSchema: { type: "object", properties: { branch: { type: "string" } } } };
    return { kind, text: JSON.stringify(payload), sequence: index + 1 };
  });
}

/** Answers to the requests of `openRequests`, oldest first. */
export function answers(kind: "permission" | "elicitation", total: number, after: number): Event[] {
  return Array.from({ length: total }, (_, index) => {
    const payload = kind === "permission" ? { request: `r${index}`, option: "allow", by: "local" } : { request: `r${index}`, action: "accept", by: "local" };
    return { kind: `${kind}-resolved`, text: JSON.stringify(payload), sequence: after + index + 1 };
  });
}

/** Prompts sent while a turn runs, each waiting in the queue. */
export function queuedPrompts(total: number): Event[] {
  return Array.from({ length: total }, (_, index) => ({
    kind: "agent-update",
    text: JSON.stringify({ type: "prompt", id: `q${index}`, text: `And then step ${index}.`, by: "local", queued: true }),
    sequence: index + 1,
  }));
}

