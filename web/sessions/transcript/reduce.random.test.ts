import { describe, expect, it } from "vitest";
import { emptyTranscript } from "./state";
import { reduceSessionEvent } from "./reduce";
import type { Transcript } from "./types";

/** A small seeded generator, so that a failing stream can be replayed from its seed. */
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1_664_525 + 1_013_904_223) >>> 0;
    return state / 2 ** 32;
  };
}

const values: unknown[] = [null, 0, -1, 1.5, NaN, "", "x", "in_progress", true, false, [], [1, "a"], {}, { tesselynBlob: "b", preview: "p" }];
const keys = [
  "type", "sessionUpdate", "update", "content", "messageId", "toolCallId", "title", "status", "rawInput", "rawOutput",
  "todos", "_meta", "terminal_output", "terminal_output_delta", "data", "request", "phase", "entries", "id", "queued",
  "text", "kind", "locations", "requestedSchema", "properties", "options", "compactionId", "summary", "cancelled",
];
const types = ["prompt", "dequeued", "turn", "error", "session", "replay", "update"];
const updates = [
  "user_message_chunk", "agent_message_chunk", "agent_thought_chunk", "tool_call", "tool_call_update", "plan",
  "notice", "compaction_update", "compaction_summary_chunk", "usage_update", "current_mode_update", "config_option_update",
];
const kinds = ["agent-update", "agent-update", "agent-update", "permission", "permission-resolved", "elicitation", "elicitation-resolved", "exited", "notice", "output"];

function pick<T>(next: () => number, list: readonly T[]): T {
  return list[Math.floor(next() * list.length)] as T;
}

/** A value built from the event vocabulary, nested a few levels, often well formed and often not. */
function value(next: () => number, depth: number): unknown {
  const roll = next();
  if (depth > 3 || roll < 0.35) return pick(next, values);
  if (roll < 0.45) return [value(next, depth + 1), value(next, depth + 1)];
  const fields: Record<string, unknown> = {};
  const count = 1 + Math.floor(next() * 5);
  for (let index = 0; index < count; index += 1) fields[pick(next, keys)] = value(next, depth + 1);
  if (next() < 0.5) fields.type = pick(next, ["text", "image", "diff", "terminal", "content", ...types]);
  if (next() < 0.5) fields.sessionUpdate = pick(next, updates);
  if (next() < 0.4) fields.toolCallId = pick(next, ["t1", "t2", "tool_call:t1:Read:1", "pi-ui-1"]);
  if (next() < 0.3) fields.request = pick(next, ["r1", "r2"]);
  return fields;
}

type Event = { kind: string; text: string; sequence: number };

function stream(seed: number, length: number): Event[] {
  const next = random(seed);
  return Array.from({ length }, (_, index) => {
    const kind = pick(next, kinds);
    const payload = kind === "agent-update" ? { type: pick(next, types), update: value(next, 1), ...(value(next, 1) as object) } : value(next, 0);
    const text = next() < 0.05 ? "{broken" : kind === "notice" ? String(pick(next, values)) : JSON.stringify(payload) ?? "null";
    return { kind, text, sequence: index + 1 };
  });
}

function fold(events: readonly Event[], start: Transcript = emptyTranscript): Transcript {
  return events.reduce((transcript, event) => reduceSessionEvent(transcript, event.kind, event.text, event.sequence), start);
}

describe("reduceSessionEvent on random streams", () => {
  it.each([1, 2, 3, 4, 5, 6, 7, 8])("never throws and keeps keys unique (seed %i)", (seed) => {
    const transcript = fold(stream(seed, 400));
    const keysSeen = transcript.items.map((item) => item.key);
    expect(transcript.items.length).toBeGreaterThan(20);
    expect(new Set(keysSeen).size).toBe(keysSeen.length);
    expect(transcript.items.every((item) => Number(item.key) < transcript.added)).toBe(true);
  });

  it("ignores payloads that are not text at all", () => {
    for (const kind of ["notice", "agent-update", "exited"]) {
      for (const text of [undefined, null, 42, {}]) {
        expect(reduceSessionEvent(emptyTranscript, kind, text as unknown as string, 1)).toBe(emptyTranscript);
      }
    }
  });

  it.each([11, 12, 13, 14])("replaying a prefix again changes nothing (seed %i)", (seed) => {
    const events = stream(seed, 300);
    const once = fold(events);
    const cut = 1 + (seed * 37) % 299;
    const twice = fold(events, fold(events.slice(0, cut)));
    expect(twice).toEqual(once);
  });
});
