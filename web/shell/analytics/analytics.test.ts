import { describe, expect, it, vi } from "vitest";
import type { AnalyticsEvent } from "@/core/api/reporting";
import type { DeliveryOutcome } from "@/core/records/reporting";
import { createAppStore } from "@/core/store/createAppStore";
import { createAnalyticsQueue } from "./analyticsQueue";
import { analyticsScreenName } from "./screenNames";

function queueWith(outcome: () => DeliveryOutcome) {
  const batches: AnalyticsEvent[][] = [];
  const queue = createAnalyticsQueue(async (events) => {
    batches.push([...events]);
    return outcome();
  });
  return { queue, batches };
}

describe("analytics names of screens", () => {
  it.each([
    ["sessions", "sessions"],
    ["session", "sessions"],
    ["chat", "chat"],
    ["voice", "voice"],
    ["threeDimensional", "3d"],
    ["speechToText", "transcribe"],
    ["gallery", "studio"],
    ["templates", "studio"],
    ["network", "other"],
    ["apiKeys", "other"],
    ["feedback", "other"],
  ])("%s counts as %s", (screen, name) => {
    expect(analyticsScreenName(screen)).toBe(name);
  });
});

describe("the analytics queue", () => {
  it("sends events tracked in one turn as one batch", async () => {
    const { queue, batches } = queueWith(() => "answered");
    queue.track("app_opened");
    queue.track("screen_viewed", { screen: "other" });
    await queue.flush();
    expect(batches).toEqual([[{ name: "app_opened" }, { name: "screen_viewed", properties: { screen: "other" } }]]);
    expect(queue.pending()).toEqual([]);
  });

  it("keeps the last 50 while the daemon is down and sends them together later", async () => {
    let outcome: DeliveryOutcome = "unreachable";
    const { queue, batches } = queueWith(() => outcome);
    for (let i = 0; i < 60; i++) {
      queue.track("screen_viewed", { screen: `s${i}` });
      await queue.flush();
    }
    expect(queue.pending()).toHaveLength(50);
    expect(queue.pending()[0]).toEqual({ name: "screen_viewed", properties: { screen: "s10" } });
    outcome = "answered";
    batches.length = 0;
    await queue.flush();
    expect(batches).toHaveLength(1);
    expect(batches[0]).toHaveLength(50);
  });

  it("drops a refused batch without retrying it", async () => {
    const { queue, batches } = queueWith(() => "answered");
    queue.track("app_opened");
    await queue.flush();
    await queue.flush();
    expect(batches).toHaveLength(1);
    expect(queue.pending()).toEqual([]);
  });

  it("keeps events tracked while a batch is under way for the next pass", async () => {
    let release: () => void = () => undefined;
    const batches: AnalyticsEvent[][] = [];
    const queue = createAnalyticsQueue((events) => {
      batches.push([...events]);
      return new Promise<DeliveryOutcome>((resolve) => (release = () => resolve("answered")));
    });
    queue.track("app_opened");
    await vi.waitFor(() => expect(batches).toHaveLength(1));
    queue.track("screen_viewed", { screen: "chat" });
    release();
    await vi.waitFor(() => expect(batches).toHaveLength(2));
    release();
    await queue.flush();
    expect(batches[1]).toEqual([{ name: "screen_viewed", properties: { screen: "chat" } }]);
  });
});

describe("starting analytics", () => {
  it("counts the opening, then only changes of the screen group, and flushes when the daemon answers again", async () => {
    vi.resetModules();
    const { startAnalytics } = await import("./startAnalytics");
    const store = createAppStore();
    const tracked: string[] = [];
    const flush = vi.fn(async () => undefined);
    const queue = { track: (name: string, p?: Record<string, unknown>) => void tracked.push(p ? `${name}:${String(p.screen)}` : name), flush, pending: () => [] };
    startAnalytics(store, queue);
    startAnalytics(store, queue);
    for (const screen of ["sessions", "session", "image", "video", "gallery", "templates"] as const) store.getState().setScreen(screen);
    expect(tracked).toEqual(["app_opened", "screen_viewed:other", "screen_viewed:sessions", "screen_viewed:image", "screen_viewed:video", "screen_viewed:studio"]);
    store.getState().markStartupSettled(false);
    expect(flush).not.toHaveBeenCalled();
    store.getState().reportReachability(true);
    expect(flush).toHaveBeenCalledTimes(1);
  });
});
