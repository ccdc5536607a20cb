import { describe, expect, it, vi } from "vitest";
import { relativeTime, runnerIdleText, sleep } from "./times";

const now = Date.parse("2026-03-10T12:00:00Z");
const ago = (ms: number) => new Date(now - ms).toISOString();
const second = 1000;
const minute = 60 * second;
const hour = 60 * minute;

describe("runnerIdleText", () => {
  it.each([
    [{ inFlight: null, lastUsedAt: null }, null],
    [{ inFlight: 3, lastUsedAt: ago(hour) }, "in use now (3 in flight)"],
    [{ inFlight: 1, lastUsedAt: null }, "in use now (1 in flight)"],
    [{ inFlight: 0, lastUsedAt: null }, "not used since it started, nothing in flight"],
    [{ inFlight: 0, lastUsedAt: "yesterday-ish" }, "nothing in flight"],
    [{ inFlight: 0, lastUsedAt: ago(-5 * minute) }, "nothing in flight"],
    [{ inFlight: 0, lastUsedAt: ago(59 * second) }, "used under a minute ago, nothing in flight"],
    [{ inFlight: 0, lastUsedAt: ago(61 * second) }, "idle for 1 minute, nothing in flight"],
    [{ inFlight: null, lastUsedAt: ago(119 * minute) }, "idle for 119 minutes, nothing in flight"],
    [{ inFlight: 0, lastUsedAt: ago(120 * minute) }, "idle for 2 hours, nothing in flight"],
    [{ inFlight: 0, lastUsedAt: ago(179 * minute) }, "idle for 2 hours, nothing in flight"],
  ])("%j", (status, expected) => {
    expect(runnerIdleText(status, now)).toBe(expected);
  });
});

describe("relativeTime", () => {
  it.each([
    [ago(30 * second), "just now"],
    [ago(-10 * minute), "just now"],
    [ago(31 * second), "1 min ago"],
    [ago(150 * second), "2 min ago"],
    [ago(5 * minute), "5 min ago"],
    [ago(59 * minute), "59 min ago"],
    [ago(90 * minute), "2 h ago"],
    [ago(30 * hour), "yesterday"],
    [ago(36 * hour), "2 days ago"],
    [ago(10 * 24 * hour), "10 days ago"],
    ["", "never"],
    ["not a time", "never"],
    ["1970-01-01T00:00:00Z", "never"],
  ])("%j → %s", (time, expected) => {
    expect(relativeTime(time, undefined, now)).toBe(expected);
  });

  it("uses the caller's fallback for a missing time", () => {
    expect(relativeTime(null, "not yet", now)).toBe("not yet");
  });

  it("measures from the current time by default", () => {
    vi.useFakeTimers({ now });
    try {
      expect(relativeTime(ago(3 * minute))).toBe("3 min ago");
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("sleep", () => {
  it("resolves only after the given time", async () => {
    vi.useFakeTimers();
    try {
      let done = false;
      const waiting = sleep(500).then(() => {
        done = true;
      });
      await vi.advanceTimersByTimeAsync(499);
      expect(done).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      await waiting;
      expect(done).toBe(true);
    } finally {
      vi.useRealTimers();
    }
  });
});
