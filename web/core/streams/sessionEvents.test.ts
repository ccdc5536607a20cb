import { beforeEach, describe, expect, it, vi } from "vitest";
import { useStandin } from "@/test/daemon/useStandin";
import {
  CONNECTION_CLOSED,
  sessionDataFromBase64,
  sessionDataToBase64,
  streamSessionEvents,
  type SessionEvent,
} from "./sessionEvents";
import { manualStream } from "./testStreams";

const standin = useStandin({ requireToken: "writes" });
beforeEach(() => standin.daemon.state.sessions.clear());

async function run(from: number, options: { node?: string; id?: string; compact?: boolean; signal?: AbortSignal } = {}) {
  const events: SessionEvent[] = [];
  const ends: string[] = [];
  await streamSessionEvents(
    options.node ?? "n",
    options.id ?? "s",
    from,
    options.signal ?? new AbortController().signal,
    (e) => events.push(e),
    (t) => ends.push(t),
    options.compact,
  );
  return { events, ends };
}
const text = (bytes: Uint8Array) => new TextDecoder().decode(bytes);

describe("streamSessionEvents", () => {
  it.each([
    [5, true, "/api/sessions/my%20node/s%2F1/events?from=5"],
    [0, true, "/api/sessions/my%20node/s%2F1/events?from=0&compact=1"],
    [0, false, "/api/sessions/my%20node/s%2F1/events?from=0"],
  ])("from %i with compact %s asks for %s", async (from, compact, path) => {
    standin.daemon.sessions.end("my node", "s/1", "done");
    await run(from, { node: "my node", id: "s/1", compact });
    expect(standin.daemon.log.at(-1)!.path).toBe(path);
  });

  it.each([".", ".."])("refuses the identifier %j before asking anything", async (id) => {
    const asked = standin.daemon.log.length;
    await expect(run(0, { id })).rejects.toThrow("cannot be placed in a request path");
    expect(standin.daemon.log.length).toBe(asked);
  });

  it("replays the history after `from`, then ends once with the reason", async () => {
    standin.daemon.sessions.append("n", "s", "notice", "one");
    standin.daemon.sessions.append("n", "s", "output", new Uint8Array([0, 200, 255]));
    standin.daemon.sessions.append("n", "s", "agent-update", '{"a":1}');
    standin.daemon.sessions.end("n", "s", "the agent exited");
    const { events, ends } = await run(1);
    expect(events.map((e) => [e.sequence, e.kind, Array.from(e.data)])).toEqual([
      [2, "output", [0, 200, 255]],
      [3, "agent-update", Array.from(new TextEncoder().encode('{"a":1}'))],
    ]);
    expect(ends).toEqual(["the agent exited"]);
  });

  it("streams live events until the session ends", async () => {
    standin.daemon.sessions.append("n", "s", "notice", "first");
    const events: string[] = [];
    const ends: string[] = [];
    const done = streamSessionEvents("n", "s", 0, new AbortController().signal, (e) => {
      events.push(text(e.data));
      if (events.length === 1) {
        standin.daemon.sessions.append("n", "s", "notice", "second");
        standin.daemon.sessions.end("n", "s", "finished");
      }
    }, (t) => ends.push(t));
    await done;
    expect(events).toEqual(["first", "second"]);
    expect(ends).toEqual(["finished"]);
  });

  it.each([
    ["a missing reason", {}, "the session ended"],
    ["a number", { reason: 7 }, "the session ended"],
    ["an empty text", { reason: "" }, ""],
  ])("an end event with %s gives %j", async (_n, data, expected) => {
    standin.daemon.script({ path: "/api/sessions/n/s/events", times: 1, reply: { stream: [`event: end\ndata: ${JSON.stringify(data)}\n\n`] } });
    expect((await run(0)).ends).toEqual([expected]);
  });

  it("tells a stream that closed without an end event", async () => {
    standin.daemon.script({ path: "/api/sessions/n/s/events", times: 1, reply: { stream: ['data: {"sequence":4,"kind":"notice","data":"aGk="}\n'] } });
    const { events, ends } = await run(3);
    expect(events.map((e) => [e.sequence, text(e.data)])).toEqual([[4, "hi"]]);
    expect(ends).toEqual([CONNECTION_CLOSED]);
  });

  it("decodes missing fields as defaults and drops an event whose data is not base64", async () => {
    standin.daemon.script({
      path: "/api/sessions/n/s/events",
      times: 1,
      reply: { stream: ['data: {"kind":"resync"}\n', 'data: {"sequence":2,"kind":"output","data":"*not base64*"}\n', 'data: {"sequence":3}\n'] },
    });
    const { events } = await run(0);
    expect(events.map((e) => [e.sequence, e.kind, e.data.length])).toEqual([
      [0, "resync", 0],
      [3, "", 0],
    ]);
  });

  it.each([
    ["plain text", { status: 404, body: "404 page not found" }, "the daemon answered 404"],
    ["a JSON error", { status: 403, body: '{"error":"not shared with you"}', contentType: "application/json" }, "not shared with you"],
    ["broken JSON", { status: 500, body: "{", contentType: "application/json" }, "the daemon answered 500"],
  ])("a refusal with %s ends with its text", async (_n, reply, expected) => {
    standin.daemon.script({ path: "/api/sessions/n/s/events", times: 1, reply });
    expect(await run(0)).toEqual({ events: [], ends: [expected] });
  });

  it("an unknown session gives the daemon's error", async () => {
    expect((await run(0, { id: "missing" })).ends).toEqual(["no such session"]);
  });

  it("says when the asked position is outside the replay window", async () => {
    for (let i = 0; i < 6; i++) standin.daemon.sessions.append("n", "s", "notice", `e${i}`);
    standin.daemon.sessions.forget("n", "s", 4);
    const { ends } = await run(2);
    expect(ends).toHaveLength(1);
    expect(ends[0]).toContain("replay window");
  });

  it("raises a broken connection without an end text", async () => {
    standin.daemon.sessions.append("n", "s", "notice", "before the break");
    const ends: string[] = [];
    const events: string[] = [];
    const streaming = streamSessionEvents(
      "n",
      "s",
      0,
      new AbortController().signal,
      (e) => events.push(text(e.data)),
      (t) => ends.push(t),
    );
    await vi.waitFor(() => expect(events).toHaveLength(1), { timeout: 5_000 });
    standin.daemon.sessions.cut("n", "s");
    await expect(streaming).rejects.toThrow();
    expect(ends).toEqual([]);
  });

  it("calls no end handler when the caller aborted before the stream closed", async () => {
    const feed = manualStream();
    vi.stubGlobal("fetch", async () => new Response(feed.stream));
    const controller = new AbortController();
    const ends: string[] = [];
    const done = streamSessionEvents("n", "s", 0, controller.signal, () => undefined, (t) => ends.push(t));
    feed.push('data: {"sequence":1}\n');
    controller.abort();
    feed.end();
    await done;
    expect(ends).toEqual([]);
  });
});

describe("session data in base64", () => {
  it("round-trips every byte value", () => {
    const all = Uint8Array.from({ length: 256 }, (_v, i) => i);
    const encoded = sessionDataToBase64(all);
    expect(encoded).toBe(Buffer.from(all).toString("base64"));
    expect(Array.from(sessionDataFromBase64(encoded))).toEqual(Array.from(all));
  });

  it("reads the empty text as no bytes", () => {
    expect(sessionDataFromBase64("")).toEqual(new Uint8Array(0));
  });
});
