import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { subscribeEvents, type EventSubscription } from "./eventStream";
import { manualStream } from "./testStreams";

// Each connection attempt takes the next scripted answer; an exhausted script hangs.
let answers: (() => Response | Promise<Response>)[];
let requested: { url: string; signal: AbortSignal }[];
let seen: unknown[][];
let subscription: EventSubscription | undefined;

beforeEach(() => {
  vi.useFakeTimers();
  answers = [];
  requested = [];
  seen = [];
  vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
    requested.push({ url, signal: init.signal! });
    const next = answers.shift();
    return next ? Promise.resolve(next()) : new Promise(() => undefined);
  });
});
afterEach(() => {
  subscription?.stop();
  subscription = undefined;
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function subscribe(channels: string[] = ["node"]) {
  subscription = subscribeEvents(channels, {
    onChannel: (channel, payload) => seen.push(["channel", channel, payload]),
    onReachability: (reachable) => seen.push(["reachable", reachable]),
    onUnsupported: () => seen.push(["unsupported"]),
  });
  return subscription;
}

/** Answers the next attempt with an open stream the test feeds. */
function openStream() {
  const feed = manualStream();
  answers.push(() => new Response(feed.stream, { status: 200 }));
  return feed;
}

const snapshot = (bootId: string, sequence: number, channels?: Record<string, unknown>) =>
  `event: snapshot\ndata: ${JSON.stringify({ bootId, sequence, ...(channels ? { channels } : {}) })}\n\n`;
const delta = (bootId: string, sequence: number, channel: string, payload: unknown) =>
  `event: delta\ndata: ${JSON.stringify({ bootId, sequence, channel, payload })}\n\n`;
const settle = () => vi.advanceTimersByTimeAsync(0);
const channelsSeen = () => seen.filter((s) => s[0] === "channel").map((s) => [s[1], s[2]]);

describe("subscribeEvents", () => {
  it.each([
    [[], "http://127.0.0.1:36121/api/events"],
    [["node", "fleet"], "http://127.0.0.1:36121/api/events?channels=node,fleet"],
  ])("channels %j ask for %s", async (channels, url) => {
    subscribe(channels);
    await settle();
    expect(requested.map((r) => r.url)).toEqual([url]);
  });

  it("drops stale, repeated and foreign deltas by boot identity and sequence", async () => {
    const feed = openStream();
    subscribe();
    await settle();
    feed.push(delta("A", 5, "node", "before any snapshot"));
    feed.push(snapshot("A", 10, { node: "n10", fleet: "f10" }));
    feed.push(delta("A", 10, "node", "repeated"));
    feed.push(delta("A", 11, "node", "n11"));
    feed.push(delta("B", 12, "node", "other run"));
    feed.push(snapshot("B", 3, { node: "b3" }));
    feed.push(delta("B", 4, "fleet", "b4"));
    await settle();
    expect(seen[0]).toEqual(["reachable", true]);
    expect(channelsSeen()).toEqual([
      ["node", "n10"],
      ["fleet", "f10"],
      ["node", "n11"],
      ["node", "b3"],
      ["fleet", "b4"],
    ]);
  });

  it("lets a snapshot move the sequence backwards and delivers the deltas after it", async () => {
    const feed = openStream();
    subscribe();
    await settle();
    feed.push(snapshot("A", 1, {}));
    feed.push(delta("A", 20, "node", "d20"));
    feed.push(snapshot("A", 5));
    feed.push(delta("A", 6, "node", "d6"));
    await settle();
    expect(channelsSeen()).toEqual([
      ["node", "d20"],
      ["node", "d6"],
    ]);
  });

  it("keeps going after a handler throws or an event is not JSON", async () => {
    const feed = openStream();
    let calls = 0;
    subscription = subscribeEvents(["node"], {
      onChannel: (_c, payload) => {
        seen.push(["channel", payload]);
        if (++calls === 1) throw new Error("subscriber broke");
      },
    });
    await settle();
    feed.push(snapshot("A", 1, { node: 1 }));
    feed.push("event: delta\ndata: {broken\n\n");
    feed.push(delta("A", 2, "node", 2));
    await settle();
    expect(seen).toEqual([
      ["channel", 1],
      ["channel", 2],
    ]);
  });

  it("survives a reachability handler that throws", async () => {
    answers.push(() => new Response("", { status: 500 }));
    const feed = openStream();
    subscription = subscribeEvents(["node"], {
      onChannel: (channel, payload) => seen.push([channel, payload]),
      onReachability: () => {
        throw new Error("subscriber broke");
      },
    });
    await vi.advanceTimersByTimeAsync(500);
    feed.push(snapshot("A", 1, { node: "still here" }));
    await settle();
    expect(seen).toEqual([["node", "still here"]]);
  });

  it("backs off 500, 1000, 2000, 4000 ms over failed attempts, then reports the daemon reachable", async () => {
    for (let i = 0; i < 4; i++) answers.push(() => new Response("busy", { status: 503 }));
    openStream();
    subscribe();
    await settle();
    expect(requested).toHaveLength(1);
    for (const wait of [500, 1000, 2000, 4000]) {
      await vi.advanceTimersByTimeAsync(wait - 1);
      const before = requested.length;
      await vi.advanceTimersByTimeAsync(1);
      expect(requested.length).toBe(before + 1);
    }
    expect(seen).toEqual([["reachable", false], ["reachable", false], ["reachable", false], ["reachable", false], ["reachable", true]]);
  });

  it("waits at most 5 s between attempts", async () => {
    vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
      requested.push({ url, signal: init.signal! });
      return Promise.reject(new TypeError("connection refused"));
    });
    subscribe();
    await vi.advanceTimersByTimeAsync(500 + 1000 + 2000 + 4000);
    expect(requested).toHaveLength(5);
    await vi.advanceTimersByTimeAsync(4999);
    expect(requested).toHaveLength(5);
    await vi.advanceTimersByTimeAsync(1);
    expect(requested).toHaveLength(6);
    await vi.advanceTimersByTimeAsync(5000);
    expect(requested).toHaveLength(7);
  });

  it.each([404, 405, 400])("a %i means no event stream: reported once, never asked again", async (status) => {
    answers.push(() => new Response("nope", { status }));
    subscribe();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(seen).toEqual([["unsupported"]]);
    expect(requested).toHaveLength(1);
  });

  it("reconnects 500 ms after the daemon ends a stream, without a report, keeping the sequence", async () => {
    const first = openStream();
    const second = openStream();
    subscribe();
    await settle();
    first.push(snapshot("A", 3, { node: "a" }));
    first.push(delta("A", 4, "node", "b"));
    first.end();
    await vi.advanceTimersByTimeAsync(499);
    expect(requested).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(requested).toHaveLength(2);
    second.push(snapshot("A", 4, { node: "b" }));
    second.push(delta("A", 4, "node", "again"));
    second.push(delta("A", 5, "node", "c"));
    await settle();
    expect(seen.filter((s) => s[0] === "reachable")).toEqual([["reachable", true], ["reachable", true]]);
    expect(channelsSeen()).toEqual([["node", "a"], ["node", "b"], ["node", "b"], ["node", "c"]]);
  });

  it("reports a broken stream as unreachable and tries again", async () => {
    const feed = openStream();
    subscribe();
    await settle();
    feed.fail(new TypeError("network error"));
    await settle();
    expect(seen).toEqual([["reachable", true], ["reachable", false]]);
    await vi.advanceTimersByTimeAsync(500);
    expect(requested).toHaveLength(2);
  });

  it("stop during a wait prevents the next attempt", async () => {
    answers.push(() => new Response("", { status: 500 }));
    subscribe();
    await settle();
    subscription!.stop();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(requested).toHaveLength(1);
  });

  it("stop during a stream aborts it without a report and delivers nothing more", async () => {
    const feed = openStream();
    subscribe();
    await settle();
    feed.push(snapshot("A", 1, { node: 1 }));
    await settle();
    subscription!.stop();
    expect(requested[0]!.signal.aborted).toBe(true);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(seen).toEqual([["reachable", true], ["channel", "node", 1]]);
    expect(requested).toHaveLength(1);
  });
});
