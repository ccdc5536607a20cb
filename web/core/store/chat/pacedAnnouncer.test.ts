import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { pacedAnnouncer } from "./pacedAnnouncer";

describe("pacedAnnouncer", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("announces a burst of calls once, on the next frame", () => {
    const announce = vi.fn();
    const call = pacedAnnouncer(announce, 50);
    for (let i = 0; i < 100; i += 1) call();
    expect(announce).not.toHaveBeenCalled();
    vi.advanceTimersByTime(16);
    expect(announce).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1_000);
    expect(announce).toHaveBeenCalledTimes(1);
  });

  it("keeps the given gap after an announcement, and announces calls made meanwhile once", () => {
    const announce = vi.fn();
    const call = pacedAnnouncer(announce, 50);
    call();
    vi.advanceTimersByTime(16);
    const firstAt = performance.now();
    const times: number[] = [];
    announce.mockImplementation(() => times.push(performance.now() - firstAt));
    // Calls at every millisecond for 200 ms.
    for (let ms = 0; ms < 200; ms += 1) {
      call();
      vi.advanceTimersByTime(1);
    }
    vi.advanceTimersByTime(100);
    expect(times).toEqual([50, 100, 150, 200]);
  });

  it("announces at once on the next frame after a quiet spell", () => {
    const announce = vi.fn();
    const call = pacedAnnouncer(announce, 50);
    call();
    vi.advanceTimersByTime(16);
    vi.advanceTimersByTime(500);
    call();
    vi.advanceTimersByTime(15);
    expect(announce).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1);
    expect(announce).toHaveBeenCalledTimes(2);
  });
});
