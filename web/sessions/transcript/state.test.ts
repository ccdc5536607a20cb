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

const permission = (request: string): Event => ["permission", { request }];
const answered = (request: string): Event => ["permission-resolved", { request, option: "allow" }];
const question = (request: string): Event => ["elicitation", { request, message: request }];
const queue = (id: string, text = id): Event => ["agent-update", { type: "prompt", id, text, by: "me", queued: true }];
const dequeued = (id: string, cancelled = false): Event => ["agent-update", { type: "dequeued", id, cancelled }];
const waiting = (transcript: Transcript) => ({
  permissions: transcript.session.pendingPermissions,
  elicitations: transcript.session.pendingElicitations,
  queued: transcript.session.queued.map((entry) => entry.text),
});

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

  it("keeps the open requests and the queue of two transcripts folded from the same one apart", () => {
    const base = fold([permission("a"), permission("b"), question("q"), queue("1"), queue("2")]);
    const left = fold([answered("a"), permission("c"), queue("1", "1 again"), dequeued("2")], base);
    const right = fold([permission("a"), question("r"), dequeued("1", true)], base);
    expect(waiting(base)).toEqual({ permissions: ["a", "b"], elicitations: ["q"], queued: ["1", "2"] });
    expect(waiting(left)).toEqual({ permissions: ["b", "c"], elicitations: ["q"], queued: ["1 again"] });
    expect(waiting(right)).toEqual({ permissions: ["b", "a"], elicitations: ["q", "r"], queued: ["2"] });
    expect(waiting(fold([["exited", {}]], left))).toEqual({ permissions: [], elicitations: [], queued: [] });
    expect(waiting(base)).toEqual({ permissions: ["a", "b"], elicitations: ["q"], queued: ["1", "2"] });
  });

  it("keeps the order of thousands of open requests and queued prompts, and earlier transcripts keep theirs", () => {
    const events: Event[] = [];
    for (let index = 0; index < 3_000; index += 1) events.push(permission(`r${index}`), queue(`p${index}`));
    const opened = fold(events);
    // Every third request is answered, every fifth asked again; every third prompt leaves the queue.
    const later: Event[] = [];
    for (let index = 0; index < 3_000; index += 1) {
      if (index % 3 === 0) later.push(answered(`r${index}`), dequeued(`p${index}`, index % 2 === 0));
      else if (index % 5 === 0) later.push(permission(`r${index}`), queue(`p${index}`, `p${index} again`));
    }
    const settled = fold(later, opened);
    const kept = Array.from({ length: 3_000 }, (_, index) => index).filter((index) => index % 3 !== 0);
    const plain = kept.filter((index) => index % 5 !== 0);
    const again = kept.filter((index) => index % 5 === 0);
    expect(waiting(settled)).toEqual({
      permissions: [...plain, ...again].map((index) => `r${index}`),
      elicitations: [],
      queued: [...plain.map((index) => `p${index}`), ...again.map((index) => `p${index} again`)],
    });
    expect(waiting(opened).permissions).toEqual(Array.from({ length: 3_000 }, (_, index) => `r${index}`));
    expect(waiting(opened).queued).toHaveLength(3_000);
    expect(settled.items.filter((item) => item.kind === "user")).toHaveLength(500);
  });

  it("reads the lists of a transcript put together as a plain record and folds onto them", () => {
    const plain: Transcript = {
      ...emptyTranscript,
      session: { ...emptyTranscript.session, pendingPermissions: ["x", "y"], queued: [{ id: "1", text: "one", by: "", blocks: [] }] },
    };
    const next = fold([permission("x"), dequeued("1")], plain);
    expect(waiting(next)).toEqual({ permissions: ["y", "x"], elicitations: [], queued: [] });
    expect(next.items.at(-1)).toMatchObject({ kind: "user", text: "one" });
    expect(waiting(plain)).toEqual({ permissions: ["x", "y"], elicitations: [], queued: ["one"] });
  });

  it("an answer reaches every item of its request, across chunks and after items before them were removed", () => {
    const events: Event[] = [plan("first")];
    for (let index = 0; index < 150; index += 1) events.push(permission(`r${index % 100}`), question(`q${index}`), chunk(`c${index}`));
    events.push(plan("second"));
    for (const index of [0, 31, 64, 99]) events.push(answered(`r${index}`));
    events.push(["elicitation-resolved", { request: "q149", action: "accept" }]);
    const base = fold(events);
    const resolved = base.items.flatMap((item) =>
      (item.kind === "permission" || item.kind === "elicitation") && item.resolved !== null ? [item.request] : [],
    );
    expect(resolved).toEqual(["r0", "r31", "r64", "r99", "r0", "r31", "q149"]);
    expect(base.session.pendingPermissions).toHaveLength(96);
    // A branch answers only for itself.
    const left = fold([answered("r1")], base);
    const right = fold([permission("r1"), answered("r2")], base);
    const answeredIn = (transcript: Transcript, request: string) =>
      transcript.items.filter((item) => item.kind === "permission" && item.request === request && item.resolved !== null).length;
    expect([answeredIn(left, "r1"), answeredIn(left, "r2"), answeredIn(right, "r1"), answeredIn(right, "r2")]).toEqual([2, 0, 0, 2]);
    expect(answeredIn(base, "r1")).toBe(0);
  });
});
