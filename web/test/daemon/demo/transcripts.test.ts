// The demo's sessions read as the page reads them: the stored events fold into the transcripts
// they are meant to show, and the studio session's live work arrives step by step and ends.
import { afterEach, describe, expect, it, vi } from "vitest";
import { reduceSessionEvent } from "@/sessions/transcript/reduce";
import { emptyTranscript } from "@/sessions/transcript/state";
import type { Transcript } from "@/sessions/transcript/types";
import { createSessionHub } from "../sessionHub";
import { initialState } from "../state";
import { playDemoTranscripts } from "./transcripts";

function setUp(rounds: number) {
  const state = initialState();
  const hub = createSessionHub(state);
  const live = playDemoTranscripts(hub, "atlas", 100, rounds);
  const transcriptOf = (key: string): Transcript =>
    (state.sessions.get(key)?.events ?? []).reduce(
      (transcript, event) =>
        reduceSessionEvent(transcript, event.kind, Buffer.from(event.data, "base64").toString("utf8"), event.sequence),
      emptyTranscript,
    );
  return { state, live, transcriptOf };
}

const kinds = (transcript: Transcript) => transcript.items.map((item) => item.kind);

describe("the demo's sessions", () => {
  afterEach(() => vi.useRealTimers());

  it("this device's session waits for its edit to be allowed, and the terminal has ended", () => {
    const { state, live, transcriptOf } = setUp(1);
    live.stop();
    const footer = transcriptOf("atlas/s-agent-1");
    expect(kinds(footer)).toEqual(["user", "thought", "tool", "agent", "tool", "permission"]);
    expect(footer.session.pendingPermissions).toEqual(["r1"]);
    expect(footer.items.at(-1)).toMatchObject({ kind: "permission", title: "Edit src/footer.css", diffs: [{ path: "/home/ada/code/site/src/footer.css" }] });
    expect(state.sessions.get("atlas/s-term-2")).toMatchObject({ ended: "ended by the user" });
  });

  it("the studio session's work arrives one event per step, one whole turn per round, and then stops", () => {
    vi.useFakeTimers();
    const { state, transcriptOf } = setUp(3);
    const stored = () => state.sessions.get("studio/s-remote-3")!.events.length;
    const round = stored();
    expect(kinds(transcriptOf("studio/s-remote-3")).at(-1)).toBe("turn");

    vi.advanceTimersByTime(100);
    expect(stored()).toBe(round + 1);
    expect(transcriptOf("studio/s-remote-3").working).toBe(true);

    vi.advanceTimersByTime(100 * (2 * round - 1));
    expect(stored()).toBe(3 * round);
    const done = transcriptOf("studio/s-remote-3");
    expect(kinds(done).filter((kind) => kind === "turn")).toHaveLength(3);
    expect(done.working).toBe(false);
    expect(done.items.filter((item) => item.kind === "tool").map((item) => item.kind === "tool" && item.status)).toEqual([
      "completed",
      "completed",
      "completed",
    ]);

    vi.advanceTimersByTime(100 * round);
    expect(stored()).toBe(3 * round);
  });
});
