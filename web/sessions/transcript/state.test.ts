import { describe, expect, it } from "vitest";
import { reduceSessionEvent } from "./reduce";
import { emptyTranscript } from "./state";
import type { Transcript, TranscriptItem } from "./types";

type Event = readonly [kind: string, payload: unknown];

function fold(events: readonly Event[], start: Transcript = emptyTranscript): Transcript {
  return events.reduce<Transcript>((transcript, [kind, payload]) => reduceSessionEvent(transcript, kind, JSON.stringify(payload), 0), start);
}

const update = (payload: Record<string, unknown>): Event => ["agent-update", { type: "update", update: payload }];
const call = (toolCallId: string, fields: Record<string, unknown> = {}): Event =>
  update({ sessionUpdate: "tool_call", toolCallId, title: toolCallId, status: "in_progress", ...fields });
const callUpdate = (toolCallId: string, fields: Record<string, unknown>): Event =>
  update({ sessionUpdate: "tool_call_update", toolCallId, ...fields });
const chunk = (text: string): Event => update({ sessionUpdate: "agent_message_chunk", content: { type: "text", text } });
const plan = (content: string): Event => update({ sessionUpdate: "plan", entries: [{ content, status: "pending" }] });
const turn: Event = ["agent-update", { type: "turn", stopReason: "end_turn" }];

const tools = (transcript: Transcript) =>
  transcript.items.flatMap((item) => (item.kind === "tool" ? [`${item.id}:${item.status}`] : []));

describe("transcript storage", () => {
  it("keeps two transcripts folded from the same one apart", () => {
    const base = fold([call("a"), chunk("x")]);
    const left = fold([call("left")], base);
    const right = fold([call("right")], base);
    const leftDone = fold([callUpdate("left", { status: "completed" }), callUpdate("right", { status: "failed" }), turn], left);
    const rightDone = fold([callUpdate("right", { status: "completed" }), callUpdate("left", { status: "failed" }), turn], right);
    expect(tools(base)).toEqual(["a:in_progress"]);
    expect(tools(left)).toEqual(["a:in_progress", "left:in_progress"]);
    expect(tools(leftDone)).toEqual(["a:cancelled", "left:completed"]);
    expect(tools(rightDone)).toEqual(["a:cancelled", "right:completed"]);
    expect(tools(fold([turn], base))).toEqual(["a:cancelled"]);
    expect(tools(fold([turn], left))).toEqual(["a:cancelled", "left:cancelled"]);
  });

  it("finds calls across many chunks after items before them were removed", () => {
    const events: Event[] = [plan("first")];
    for (let index = 0; index < 150; index += 1) events.push(call(`t${index}`), chunk(`c${index}`), turn);
    events.push(plan("second"));
    for (const index of [0, 31, 32, 63, 64, 65, 149]) events.push(callUpdate(`t${index}`, { status: "completed", rawOutput: index }));
    const transcript = fold(events);
    expect(transcript.items).toHaveLength(451);
    expect(transcript.items[450]).toMatchObject({ kind: "plan", entries: [{ content: "second" }] });
    const completed = transcript.items.filter((item) => item.kind === "tool" && item.status === "completed");
    expect(completed.map((item) => (item.kind === "tool" ? item.rawOutput : null))).toEqual([0, 31, 32, 63, 64, 65, 149]);
    expect(transcript.items.map((item) => item.key)).toEqual([...transcript.items.map((item) => item.key)].sort((a, b) => Number(a) - Number(b)));
  });

  it("folds onto a transcript that was put together as a plain record", () => {
    const given: TranscriptItem = {
      kind: "tool", key: "0", id: "t", name: "", title: "Given", toolKind: "", status: "pending", locations: [],
      rawInput: null, rawOutput: null, content: [], terminal: null, parentToolCallId: "", tesselynTool: "",
      detail: "", path: "", command: "", subagent: "",
    };
    const plain: Transcript = { ...emptyTranscript, items: [given], added: 1 };
    const next = fold([callUpdate("t", { status: "completed" }), call("u")], plain);
    expect(next.items).toMatchObject([{ id: "t", title: "Given", status: "completed", key: "0" }, { id: "u", key: "1" }]);
    expect(plain.items).toEqual([given]);
    expect(fold([turn], plain).items[0]).toMatchObject({ status: "cancelled" });
  });

  it("shows only the documented fields and reads the same frozen list each time", () => {
    const transcript = fold([chunk("hello")]);
    expect(Object.keys(transcript).sort()).toEqual(
      ["added", "items", "planUpdates", "prelude", "replay", "sequence", "session", "todoTools", "working"],
    );
    expect(transcript.items).toBe(transcript.items);
    expect(Object.isFrozen(transcript.items)).toBe(true);
    expect({ ...transcript }.items).toEqual([{ kind: "agent", key: "0", text: "hello", blocks: [], messageId: "" }]);
    expect(JSON.parse(JSON.stringify(transcript)).items).toHaveLength(1);
  });
});
