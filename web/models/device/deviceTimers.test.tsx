// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { decodeNodeUpdate } from "@/core/records/status";
import { decodeTelemetry, type Telemetry } from "@/core/records/telemetry";
import { LIVE_READING_MS, useNodeTelemetry, WEEK_READING_MS, type TelemetryNode, type TelemetrySource } from "./useNodeTelemetry";
import { UPDATE_FOLLOW_MS, useNodeUpdate } from "./useNodeUpdate";

beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** A telemetry source whose answers the test gives one by one. */
function heldSource() {
  const calls: { hostname: string; thisDevice: boolean; week: boolean; answer: (t: Telemetry | Error) => void }[] = [];
  let visible = true;
  const source: TelemetrySource = {
    read: (hostname, thisDevice, week) =>
      new Promise<Telemetry>((resolve, reject) =>
        calls.push({ hostname, thisDevice, week, answer: (t) => (t instanceof Error ? reject(t) : resolve(t)) }),
      ),
    isVisible: () => visible,
  };
  return { source, calls, hide: () => void (visible = false), show: () => void (visible = true) };
}

const reading = (cpu: number) => decodeTelemetry({ system: { cpuUtilizationPercent: cpu } });
const studio: TelemetryNode = { hostname: "studio", thisDevice: false, online: true };
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe("useNodeTelemetry", () => {
  it("asks nothing for an offline device or one without a name", async () => {
    const held = heldSource();
    renderHook(() => useNodeTelemetry({ ...studio, online: false }, held.source));
    renderHook(() => useNodeTelemetry(undefined, held.source));
    await advance(WEEK_READING_MS * 2);
    expect(held.calls).toEqual([]);
  });

  it("reads live and week at once, the live one again 2 s after each answer, one at a time", async () => {
    const held = heldSource();
    const { result } = renderHook(() => useNodeTelemetry(studio, held.source));
    expect(held.calls.map((c) => [c.hostname, c.thisDevice, c.week])).toEqual([
      ["studio", false, false],
      ["studio", false, true],
    ]);
    await advance(LIVE_READING_MS * 5);
    expect(held.calls).toHaveLength(2);
    await act(async () => held.calls[0]!.answer(reading(40)));
    expect(result.current.live?.system?.cpuUtilizationPercent).toBe(40);
    await advance(LIVE_READING_MS - 1);
    expect(held.calls).toHaveLength(2);
    await advance(1);
    expect(held.calls).toHaveLength(3);
    await act(async () => held.calls[2]!.answer(new Error("gone")));
    expect(result.current.live).toBeNull();
  });

  it("holds one pending timer per reading however long the page stays open", async () => {
    const held = heldSource();
    const { unmount } = renderHook(() => useNodeTelemetry(studio, held.source));
    for (let pass = 0; pass < 30; pass += 1) {
      await act(async () => held.calls.forEach((call) => call.answer(reading(pass))));
      await advance(LIVE_READING_MS);
    }
    expect(held.calls.length).toBeGreaterThan(30);
    const cleared = vi.spyOn(globalThis, "clearTimeout");
    unmount();
    // Every timer it still holds is cleared when the page closes: the live one and the week's.
    expect(cleared.mock.calls.length).toBeLessThanOrEqual(2);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("skips live readings while the page is hidden but keeps the week going", async () => {
    const held = heldSource();
    renderHook(() => useNodeTelemetry(studio, held.source));
    await act(async () => {
      held.calls[0]!.answer(reading(1));
      held.calls[1]!.answer(reading(2));
    });
    held.hide();
    await advance(WEEK_READING_MS);
    expect(held.calls.slice(2).map((c) => c.week)).toEqual([true]);
    held.show();
    await advance(LIVE_READING_MS);
    expect(held.calls.slice(3).map((c) => c.week)).toEqual([false]);
  });

  it("drops an answer that arrives after the device changed, and clears what it had", async () => {
    const held = heldSource();
    const { result, rerender } = renderHook(({ node }) => useNodeTelemetry(node, held.source), { initialProps: { node: studio } });
    await act(async () => held.calls[1]!.answer(reading(9)));
    expect(result.current.week).not.toBeNull();
    rerender({ node: { hostname: "desk", thisDevice: true, online: true } });
    expect(result.current).toEqual({ live: null, week: null });
    await act(async () => held.calls[0]!.answer(reading(77)));
    expect(result.current.live).toBeNull();
    expect(held.calls.slice(2).map((c) => [c.hostname, c.thisDevice])).toEqual([
      ["desk", true],
      ["desk", true],
    ]);
  });
});

describe("useNodeUpdate", () => {
  it("follows a requested update every 4 s after each answer until the device goes offline", async () => {
    const requested = decodeNodeUpdate({ available: true, requested: true, managedBy: "app", appPhase: "checking" });
    let finishGet: (u: ReturnType<typeof decodeNodeUpdate>) => void = () => undefined;
    const requests = {
      apply: vi.fn(async () => requested),
      get: vi.fn(() => new Promise<ReturnType<typeof decodeNodeUpdate>>((resolve) => (finishGet = resolve))),
    };
    const { result, rerender } = renderHook(({ online }) => useNodeUpdate("studio", online, requests), { initialProps: { online: true } });
    await advance(UPDATE_FOLLOW_MS * 2);
    expect(requests.get).not.toHaveBeenCalled();
    await act(() => result.current.ask());
    expect(result.current.state.answer).toBe(requested);
    await advance(UPDATE_FOLLOW_MS);
    expect(requests.get).toHaveBeenCalledTimes(1);
    await advance(UPDATE_FOLLOW_MS * 3);
    expect(requests.get).toHaveBeenCalledTimes(1);
    await act(async () => finishGet({ ...requested, appPhase: "downloading" }));
    expect(result.current.state.answer?.appPhase).toBe("downloading");
    await advance(UPDATE_FOLLOW_MS);
    expect(requests.get).toHaveBeenCalledTimes(2);
    rerender({ online: false });
    await act(async () => finishGet({ ...requested, appPhase: "ready" }));
    await advance(UPDATE_FOLLOW_MS * 3);
    expect(requests.get).toHaveBeenCalledTimes(2);
  });

  it("keeps the daemon's words when asking fails", async () => {
    const requests = { apply: vi.fn(async () => Promise.reject(new Error("studio is offline"))), get: vi.fn() };
    const { result } = renderHook(() => useNodeUpdate("studio", true, requests));
    await act(() => result.current.ask());
    expect(result.current.state).toEqual({ answer: null, error: "studio is offline", asking: false });
  });
});
