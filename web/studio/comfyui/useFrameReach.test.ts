// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ANSWER_DEADLINE_MS, RETRY_AFTER_MS, useFrameReach, type ReachProbe } from "./useFrameReach";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** A probe whose every question the test answers by hand. */
function handProbe() {
  const asked: { address: string; signal: AbortSignal; answer: (verdict: boolean | null) => Promise<void> }[] = [];
  const probe: ReachProbe = (address, signal) =>
    new Promise((resolve) => {
      asked.push({ address, signal, answer: (verdict) => act(async () => resolve(verdict)) });
    });
  return { probe, asked };
}

function show(address = "http://localhost:8188") {
  const { probe, asked } = handProbe();
  const view = renderHook(({ at }) => useFrameReach(at, probe), { initialProps: { at: address } });
  const state = () => [view.result.current.reach, Number(view.result.current.frameKey.split("#")[1])] as const;
  const pass = (ms: number) => act(() => vi.advanceTimersByTime(ms));
  const load = () => act(() => view.result.current.frameLoaded());
  return { view, asked, state, pass, load };
}

describe("the reach of a framed address", () => {
  it.each<{ name: string; verdict: boolean | null; loads: boolean; reach: string }>([
    { name: "a request that gets an answer", verdict: true, loads: false, reach: "answers" },
    { name: "a refused request, though an error page loaded in the frame", verdict: false, loads: true, reach: "silent" },
    { name: "no request possible and a frame that loaded", verdict: null, loads: true, reach: "answers" },
  ])("is decided at once by $name", async ({ verdict, loads, reach }) => {
    const { asked, state, load } = show();
    expect(state()).toEqual(["waiting", 0]);
    if (loads) load();
    await asked[0]!.answer(verdict);
    expect(state()).toEqual([reach, 0]);
    expect(asked[0]!.signal.aborted).toBe(true);
  });

  it("counts a frame that never loads as silent when no request can ask, and tries again with a new frame until it loads", async () => {
    const { asked, state, pass, load } = show();
    await asked[0]!.answer(null);
    pass(ANSWER_DEADLINE_MS - 1);
    expect(state()).toEqual(["waiting", 0]);
    pass(1);
    expect(state()).toEqual(["silent", 0]);
    pass(RETRY_AFTER_MS);
    // The new try keeps saying silent until it knows better.
    expect(state()).toEqual(["silent", 1]);
    expect(asked).toHaveLength(2);
    await asked[1]!.answer(null);
    load();
    expect(state()).toEqual(["answers", 1]);
    pass(ANSWER_DEADLINE_MS + RETRY_AFTER_MS);
    expect(state()).toEqual(["answers", 1]);
    expect(asked).toHaveLength(2);
  });

  it("gives up on a request that hangs, and asks again after a rest", async () => {
    const { asked, state, pass } = show();
    pass(ANSWER_DEADLINE_MS);
    expect(state()).toEqual(["silent", 0]);
    expect(asked[0]!.signal.aborted).toBe(true);
    pass(RETRY_AFTER_MS);
    await asked[1]!.answer(true);
    expect(state()).toEqual(["answers", 1]);
  });

  it("starts over for a new address, and a late verdict about the old one changes nothing", async () => {
    const { view, asked, state, pass } = show("http://localhost:8188");
    await asked[0]!.answer(false);
    pass(RETRY_AFTER_MS);
    expect(state()).toEqual(["silent", 1]);
    view.rerender({ at: "http://127.0.0.1:51000" });
    expect(state()).toEqual(["waiting", 0]);
    expect(asked[1]!.signal.aborted).toBe(true);
    await asked[1]!.answer(false);
    pass(ANSWER_DEADLINE_MS - 1);
    expect(state()).toEqual(["waiting", 0]);
    expect(asked.map((a) => a.address)).toEqual(["http://localhost:8188", "http://localhost:8188", "http://127.0.0.1:51000"]);
    await asked[2]!.answer(true);
    expect(state()).toEqual(["answers", 0]);
  });

  it("asks nothing without an address", () => {
    const { asked, state, pass } = show("");
    pass(ANSWER_DEADLINE_MS + RETRY_AFTER_MS);
    expect(state()).toEqual(["waiting", 0]);
    expect(asked).toEqual([]);
  });
});
