// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { manualStream } from "@/core/streams/testStreams";
import { RECONNECT_DELAY_MS, useSessionEvents, type SessionEventsOptions } from "./useSessionEvents";

const sse = (sequence: number, kind: string, text: string) =>
  `data: ${JSON.stringify({ sequence, kind, data: Buffer.from(text).toString("base64") })}\n\n`;
const notices = (from: number, to: number) =>
  Array.from({ length: to - from + 1 }, (_, i) => sse(from + i, "notice", `n${from + i}`)).join("");
const endEvent = (reason: unknown) => `event: end\ndata: ${JSON.stringify({ reason })}\n\n`;

type Planned = () => Response;
const stream = (text: string, close = true): Planned => () => {
  const body = manualStream();
  body.push(text);
  if (close) body.end();
  return new Response(body.stream, { status: 200 });
};
const answer = (status: number, body: string): Planned => () => new Response(body, { status });

let plans: Planned[];
let asked: string[];
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  plans = [];
  asked = [];
  vi.stubGlobal("fetch", async (url: string) => {
    asked.push(new URL(url).search);
    const plan = plans.shift();
    if (!plan) return new Promise<Response>(() => undefined);
    return plan();
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const on: SessionEventsOptions = { enabled: true, compact: false, running: true };

function mount(options = on) {
  return renderHook((props: { node: string; id: string; options: SessionEventsOptions }) => useSessionEvents(props.node, props.id, props.options), {
    initialProps: { node: "n", id: "s", options },
  });
}
const texts = (result: { current: ReturnType<typeof useSessionEvents> }) =>
  result.current.transcript.items.map((item) => (item.kind === "notice" ? item.text : item.kind));

describe("useSessionEvents", () => {
  it.each([
    {
      name: "a stream closed after 5 to 9 reconnects a second later from 9, replayed events applied once",
      plans: [stream(notices(5, 9)), stream(notices(5, 10) + endEvent("done"))],
      asked: ["?from=0", "?from=9"],
      items: ["n5", "n6", "n7", "n8", "n9", "n10"],
      end: "done",
    },
    {
      name: "an end outside the replay window after events starts over from 0 at once",
      plans: [stream(notices(1, 3) + endEvent("events after 3 are outside the replay window")), stream(notices(4, 5) + endEvent("done"))],
      asked: ["?from=0", "?from=0"],
      before: 2,
      items: ["n4", "n5"],
      end: "done",
    },
    {
      name: "an end outside the replay window before any event ends the view",
      plans: [stream(endEvent("outside the replay window"))],
      asked: ["?from=0"],
      items: [],
      end: "outside the replay window",
    },
    { name: "an end event ends the view with its reason", plans: [stream(notices(1, 1) + endEvent("the agent exited"))], asked: ["?from=0"], items: ["n1"], end: "the agent exited" },
    { name: "an end without a text reason", plans: [stream(endEvent(7))], asked: ["?from=0"], items: [], end: "the session ended" },
    { name: "a 404 without JSON", plans: [answer(404, "not here")], asked: ["?from=0"], items: [], end: "the daemon answered 404" },
    { name: "a 500 with an error", plans: [answer(500, '{"error":"the session store is locked"}')], asked: ["?from=0"], items: [], end: "the session store is locked" },
    {
      name: "terminal output advances the position even though the transcript ignores it",
      plans: [stream(sse(1, "notice", "a") + sse(7, "output", "\u001b[0mls")), stream(sse(8, "notice", "b") + endEvent("done"))],
      asked: ["?from=0", "?from=7"],
      items: ["a", "b"],
      end: "done",
    },
    {
      name: "a resync and a broken event line change nothing",
      plans: [stream(sse(4, "resync", "") + "data: {broken\n\n" + sse(2, "notice", "x")), stream(endEvent("done"))],
      asked: ["?from=0", "?from=2"],
      items: ["x"],
      end: "done",
    },
  ])("$name", async (table) => {
    plans.push(...table.plans);
    const { result } = mount();
    await settle();
    await wait(RECONNECT_DELAY_MS - 1);
    // Only a start-over reconnects without waiting.
    expect(asked).toHaveLength((table as { before?: number }).before ?? 1);
    await wait(1);
    await wait(5 * RECONNECT_DELAY_MS);
    expect(asked.slice(0, table.asked.length)).toEqual(table.asked);
    expect(texts(result)).toEqual(table.items);
    expect(result.current.endReason).toBe(table.end);
    // Once ended, nothing more is asked.
    const count = asked.length;
    await wait(5 * RECONNECT_DELAY_MS);
    expect(asked).toHaveLength(count);
  });

  it("retries a request that throws every second without showing anything", async () => {
    plans.push(
      () => {
        throw new TypeError("network down");
      },
      () => {
        throw new TypeError("network down");
      },
      stream(endEvent("done")),
    );
    const { result } = mount();
    await settle();
    expect(result.current.endReason).toBeNull();
    await wait(RECONNECT_DELAY_MS);
    expect(asked).toHaveLength(2);
    await wait(RECONNECT_DELAY_MS);
    expect(asked).toEqual(["?from=0", "?from=0", "?from=0"]);
    expect(result.current.endReason).toBe("done");
  });

  it("opens nothing while disabled and keeps the transcript it had", async () => {
    plans.push(stream(notices(1, 2), false));
    const { result, rerender } = mount();
    await settle();
    expect(texts(result)).toEqual(["n1", "n2"]);
    rerender({ node: "n", id: "s", options: { ...on, enabled: false } });
    await wait(5 * RECONNECT_DELAY_MS);
    expect(asked).toHaveLength(1);
    expect(texts(result)).toEqual(["n1", "n2"]);

    const { result: idle } = mount({ ...on, enabled: false });
    await wait(5 * RECONNECT_DELAY_MS);
    expect(asked).toHaveLength(1);
    expect(idle.current.transcript.items).toEqual([]);
  });

  it("a restart of the same session resumes after what it applied; another session starts empty", async () => {
    plans.push(stream(notices(1, 3), false), stream(notices(3, 4), false), stream("", false));
    const { result, rerender } = mount();
    await settle();
    rerender({ node: "n", id: "s", options: { ...on, running: false } });
    await settle();
    expect(asked).toEqual(["?from=0", "?from=3"]);
    expect(texts(result)).toEqual(["n1", "n2", "n3", "n4"]);
    rerender({ node: "n", id: "other", options: { ...on, running: false } });
    await settle();
    expect(asked).toEqual(["?from=0", "?from=3", "?from=0"]);
    expect(result.current.transcript.items).toEqual([]);
  });

  it("an aborted stream never writes: late events of the old session do not reach the new one", async () => {
    const old = manualStream();
    plans.push(() => new Response(old.stream, { status: 200 }), stream("", false));
    const { result, rerender } = mount();
    await settle();
    rerender({ node: "n", id: "other", options: on });
    await settle();
    try {
      old.push(notices(1, 1));
    } catch {
      // The reader may already have cancelled the old body.
    }
    await settle();
    expect(result.current.transcript.items).toEqual([]);
    expect(result.current.endReason).toBeNull();
  });
});
