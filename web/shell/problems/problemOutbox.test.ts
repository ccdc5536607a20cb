import { describe, expect, it, vi } from "vitest";
import type { DeliveryOutcome } from "@/core/records/reporting";
import { memoryStorage } from "@/test/store/storeTesting";
import { describeError } from "./describeError";
import { createProblemOutbox, PROBLEM_OUTBOX_KEY, readQueue, type ProblemReport } from "./problemOutbox";
import { failingComponent, failureLocation } from "./ScreenErrorBoundary";

function outboxWith(outcome: () => DeliveryOutcome | Promise<DeliveryOutcome>, initial: Record<string, string> = {}) {
  const storage = memoryStorage(initial);
  const clock = { now: 1_000_000 };
  const sent: ProblemReport[] = [];
  const send = vi.fn(async (report: ProblemReport) => {
    sent.push(report);
    return outcome();
  });
  const outbox = createProblemOutbox({ storage, send, now: () => clock.now });
  return { storage, clock, sent, send, outbox, queue: () => readQueue(storage) };
}

const down = (): DeliveryOutcome => "unreachable";

describe("the problem outbox", () => {
  it("queues the same problem once within 30 seconds and again after", async () => {
    const { outbox, clock, queue } = outboxWith(down);
    outbox.report("TypeError: x", "window", "1.0");
    clock.now += 29_999;
    outbox.report("TypeError: x", "window", "1.0");
    expect(queue()).toHaveLength(1);
    clock.now += 1;
    outbox.report("TypeError: x", "window", "1.0");
    expect(queue()).toHaveLength(2);
  });

  it("drops the eleventh report of a minute, and that one stays a duplicate for 30 seconds", () => {
    const { outbox, clock, queue } = outboxWith(down);
    for (let i = 0; i < 10; i++) outbox.report(`error ${i}`, "window", "1.0");
    clock.now += 55_000;
    outbox.report("error 10", "window", "1.0");
    expect(queue().map((r) => r.text)).toEqual(Array.from({ length: 10 }, (_, i) => `error ${i}`));
    clock.now += 6_000; // the minute is over, but the dropped one was seen 6 seconds ago
    outbox.report("error 10", "window", "1.0");
    expect(queue()).toHaveLength(10);
    outbox.report("error 11", "window", "1.0");
    expect(queue().at(-1)!.text).toBe("error 11");
  });

  it("trims and cuts texts and locations", () => {
    const { outbox, queue } = outboxWith(down);
    outbox.report("   ", "x".repeat(200), "1.0");
    outbox.report("y".repeat(700), " chat ", "1.0");
    expect(queue()).toEqual([
      { text: "(no message)", location: "x".repeat(160), appVersion: "1.0" },
      { text: "y".repeat(600), location: "chat", appVersion: "1.0" },
    ]);
  });

  it("keeps the last 50 reports while the daemon is down and sends them oldest first once it answers", async () => {
    let outcome: DeliveryOutcome = "unreachable";
    const { outbox, clock, queue, sent } = outboxWith(() => outcome);
    for (let i = 0; i < 60; i++) {
      outbox.report(`error ${i}`, "window", "1.0");
      clock.now += 10_000;
    }
    await outbox.flush();
    expect(queue()).toHaveLength(50);
    expect(queue()[0]!.text).toBe("error 10");
    sent.length = 0;
    outcome = "answered";
    await outbox.flush();
    expect(sent.map((r) => r.text)).toEqual(Array.from({ length: 50 }, (_, i) => `error ${i + 10}`));
    expect(queue()).toEqual([]);
  });

  it("counts a refused report as delivered and goes on with the next", async () => {
    const { outbox, storage, sent, queue } = outboxWith(() => "answered", {
      [PROBLEM_OUTBOX_KEY]: JSON.stringify([
        { text: "a", location: "l", appVersion: "1" },
        { text: 5, location: "l", appVersion: "1" },
        { text: "b", location: "l", appVersion: "1" },
      ]),
    });
    await outbox.flush();
    expect(sent.map((r) => r.text)).toEqual(["a", "b"]);
    expect(queue()).toEqual([]);
    expect(storage.values.get(PROBLEM_OUTBOX_KEY)).toBe("[]");
  });

  it("treats a thrown send as unreachable and keeps the queue", async () => {
    const { outbox, queue } = outboxWith(() => {
      throw new Error("offline");
    });
    outbox.report("boom", "window", "1.0");
    await outbox.flush();
    expect(queue()).toHaveLength(1);
  });

  it("runs one flush at a time and picks up reports that arrive during it", async () => {
    let release: () => void = () => undefined;
    const { outbox, sent, send, queue } = outboxWith(
      () => new Promise<DeliveryOutcome>((resolve) => (release = () => resolve("answered"))),
    );
    outbox.report("first", "window", "1.0");
    const running = outbox.flush();
    outbox.report("second", "window", "1.0");
    await vi.waitFor(() => expect(send).toHaveBeenCalledTimes(1));
    release();
    await vi.waitFor(() => expect(send).toHaveBeenCalledTimes(2));
    release();
    await running;
    expect(sent.map((r) => r.text)).toEqual(["first", "second"]);
    expect(queue()).toEqual([]);
  });

  it("reads a stored text that is not JSON as empty and overwrites it with the next report", () => {
    const { outbox, queue, storage } = outboxWith(down, { [PROBLEM_OUTBOX_KEY]: "not json" });
    expect(queue()).toEqual([]);
    outbox.report("boom", "window", "1.0");
    expect(JSON.parse(storage.values.get(PROBLEM_OUTBOX_KEY)!)).toEqual([{ text: "boom", location: "window", appVersion: "1.0" }]);
  });

  it("swallows a storage that refuses writes", () => {
    const storage = { getItem: () => null, setItem: () => { throw new Error("full"); } };
    const outbox = createProblemOutbox({ storage, send: async () => "answered", now: () => 0 });
    expect(() => outbox.report("boom", "window", "1.0")).not.toThrow();
  });
});

describe("describing a failure", () => {
  const cyclic: Record<string, unknown> = {};
  cyclic.self = cyclic;
  it.each([
    [new TypeError("x is undefined"), "TypeError: x is undefined"],
    ["plain words", "plain words"],
    [{ code: 7 }, '{"code":7}'],
    [42, "42"],
    [undefined, "undefined"],
    [cyclic, "object"],
    [10n, "bigint"],
  ])("%s reads %j", (value, text) => {
    expect(describeError(value)).toBe(text);
  });
});

describe("where a screen failed", () => {
  it.each([
    ["\n    at BrokenList (http://x/assets/index.js:1:2)\n    at div", "chat", "chat · BrokenList"],
    ["\nat Panel", "chat", "chat · Panel"],
    ["", "chat", "chat"],
    [null, "chat", "chat"],
    ["\n    at Panel", "", "Panel"],
  ])("%j on %s is %s", (stack, screen, location) => {
    expect(failureLocation(screen, failingComponent(stack))).toBe(location);
  });
});
