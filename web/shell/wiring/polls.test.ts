import { describe, expect, it, vi } from "vitest";
import type { Runner } from "@/core/records/setup";
import { decodeTelemetry, type Telemetry } from "@/core/records/telemetry";
import { noteChange } from "@/test/changes";
import { testStore, until } from "@/test/store/storeTesting";
import { pollFallback, pollTelemetry, type PollDeps } from "./polls";

/** Timers run their passes when the test ticks; answers come when the test releases them. */
function manualDeps() {
  const timers: { ms: number; pass: () => void; running: boolean }[] = [];
  const visibilityWatchers: (() => void)[] = [];
  const telemetryAnswers: ((value: Telemetry | Error) => void)[] = [];
  let visible = true;
  const deps: PollDeps = {
    isVisible: () => visible,
    watchVisibility: (changed) => void visibilityWatchers.push(changed),
    every: (ms, pass) => {
      const timer = { ms, pass, running: true };
      timers.push(timer);
      return () => void (timer.running = false);
    },
    getRunners: vi.fn(async (): Promise<Runner[]> => []),
    getTelemetry: vi.fn(
      () =>
        new Promise<Telemetry>((resolve, reject) =>
          telemetryAnswers.push((value) => (value instanceof Error ? reject(value) : resolve(value))),
        ),
    ),
  };
  const setVisible = (value: boolean) => {
    visible = value;
    visibilityWatchers.forEach((changed) => changed());
  };
  const tick = () => timers.filter((t) => t.running).forEach((t) => t.pass());
  return {
    deps,
    tick,
    /**
     * Settles once the telemetry pass under way has ended, everything it would write written: a
     * tick then starts the next pass, which is left waiting for its answer.
     */
    nextPass: async () => {
      const asked = vi.mocked(deps.getTelemetry).mock.calls.length;
      await vi.waitFor(
        () => {
          tick();
          expect(deps.getTelemetry).toHaveBeenCalledTimes(asked + 1);
        },
        { timeout: 30_000, interval: 5 },
      );
    },
    /** The intervals of the timers that run now. */
    running: () => timers.filter((t) => t.running).map((t) => t.ms),
    answer: (value: Telemetry | Error) => telemetryAnswers.shift()!(value),
    hide: () => setVisible(false),
    show: () => setVisible(true),
  };
}

const sample = (utilisation: number) => decodeTelemetry({ gpus: [{ index: 0, utilizationPercent: utilisation }] });
const utilisation = (store: ReturnType<typeof testStore>["store"]) => store.getState().telemetry?.gpus[0]?.utilizationPercent;

describe("the telemetry poll", () => {
  it("asks one request at a time however slow the daemon is", async () => {
    const { store } = testStore();
    const poll = manualDeps();
    pollTelemetry(store, poll.deps);
    poll.tick();
    poll.tick();
    poll.tick();
    expect(poll.deps.getTelemetry).toHaveBeenCalledTimes(1);
    poll.answer(sample(40));
    await until(() => utilisation(store) === 40, "the answer to be written");
    expect(utilisation(store)).toBe(40);
    // Once the answer is in, a tick asks again.
    await poll.nextPass();
    expect(poll.deps.getTelemetry).toHaveBeenCalledTimes(2);
  });

  it("never lets a late answer overwrite a value written while it was under way", async () => {
    const { store } = testStore();
    const poll = manualDeps();
    pollTelemetry(store, poll.deps);
    poll.tick();
    const newer = sample(90);
    store.setState({ telemetry: newer }); // a changed GPU selection answered first
    poll.answer(sample(10));
    await poll.nextPass();
    expect(store.getState().telemetry).toBe(newer);
  });

  it("clears the telemetry at once when the daemon is unreachable, and a late answer does not bring it back", async () => {
    const { store } = testStore();
    const poll = manualDeps();
    pollTelemetry(store, poll.deps);
    poll.tick();
    store.getState().markStartupSettled(false);
    poll.tick();
    expect(store.getState().telemetry).toBeNull();
    poll.answer(sample(10));
    // Reachable again, so that a tick starts a pass once the late one has ended; not even then does
    // the late answer come back.
    store.getState().markStartupSettled(true);
    await poll.nextPass();
    expect(store.getState().telemetry).toBeNull();
  });

  it("writes nothing, and so wakes no subscriber, when the answer or the unreachable reset says what the store holds", async () => {
    const { store } = testStore();
    const poll = manualDeps();
    pollTelemetry(store, poll.deps);
    poll.tick();
    poll.answer(sample(40));
    await until(() => utilisation(store) === 40, "the first answer to be written");
    const held = store.getState().telemetry;
    const changes = vi.fn();
    store.subscribe(changes);
    await poll.nextPass();
    poll.answer(sample(40));
    await poll.nextPass();
    expect(changes).not.toHaveBeenCalled();
    expect(store.getState().telemetry).toBe(held);
    poll.answer(sample(41));
    await until(() => utilisation(store) === 41, "the changed answer to be written");
    expect(changes).toHaveBeenCalledTimes(1);
    expect(utilisation(store)).toBe(41);

    store.getState().markStartupSettled(false);
    const settled = changes.mock.calls.length;
    poll.tick();
    expect(store.getState().telemetry).toBeNull();
    poll.tick();
    poll.tick();
    expect(changes).toHaveBeenCalledTimes(settled + 1);
  });

  it("writes null when the request fails", async () => {
    const { store } = testStore();
    store.setState({ telemetry: sample(5) });
    const poll = manualDeps();
    pollTelemetry(store, poll.deps);
    poll.tick();
    poll.answer(new Error("offline"));
    await until(() => store.getState().telemetry === null, "the failed pass to write null");
    expect(store.getState().telemetry).toBeNull();
  });

  it("asks nothing while neither the bar nor the devices screen shows it, or while the page is hidden", async () => {
    const { store } = testStore();
    const kept = sample(33);
    store.setState({ showGpuStatusBar: false, telemetry: kept });
    const poll = manualDeps();
    pollTelemetry(store, poll.deps);
    poll.tick();
    expect(poll.deps.getTelemetry).not.toHaveBeenCalled();
    expect(store.getState().telemetry).toBe(kept);
    store.setState({ screen: "devices" });
    poll.hide();
    poll.tick();
    expect(poll.deps.getTelemetry).not.toHaveBeenCalled();
  });

  it("runs its one-second timer only while something shows the readout in a visible page", async () => {
    const { store } = testStore();
    const poll = manualDeps();
    pollTelemetry(store, poll.deps);
    expect(poll.running()).toEqual([1_000]);
    expect(poll.deps.getTelemetry).not.toHaveBeenCalled();

    // In the tray: no timer at all, so nothing wakes the page.
    poll.hide();
    expect(poll.running()).toEqual([]);
    // Shown again: the timer comes back and reads at once, instead of showing stale figures.
    poll.show();
    expect(poll.running()).toEqual([1_000]);
    expect(poll.deps.getTelemetry).toHaveBeenCalledTimes(1);
    poll.answer(sample(20));
    await until(() => utilisation(store) === 20, "the answer to be written");

    store.getState().setShowGpuStatusBar(false);
    expect(poll.running()).toEqual([]);
    store.setState({ screen: "devices" });
    expect(poll.running()).toEqual([1_000]);
    expect(poll.deps.getTelemetry).toHaveBeenCalledTimes(2);
    // Unrelated changes of the store start no second timer.
    store.setState({ screen: "hardware" });
    store.setState({ telemetry: sample(1) });
    expect(poll.running()).toEqual([1_000]);
  });
});

describe("the telemetry poll with the GPU bar off", () => {
  it.each(["devices", "hardware"] as const)("reads on the %s screen, which shows this device's cards", async (screen) => {
    const { store } = testStore();
    store.setState({ showGpuStatusBar: false, screen });
    const poll = manualDeps();
    pollTelemetry(store, poll.deps);
    poll.tick();
    expect(poll.deps.getTelemetry).toHaveBeenCalledTimes(1);
  });
});

describe("the polling fallback", () => {
  it("refreshes and reads the runners, one pass at a time, and skips passes while hidden", async () => {
    const { store } = testStore();
    let releaseRefresh: () => void = () => undefined;
    const refresh = vi.fn(() => new Promise<void>((resolve) => (releaseRefresh = resolve)));
    const loadSessions = vi.fn(async () => noteChange());
    store.setState({ refresh, loadSessions });
    const poll = manualDeps();
    pollFallback(store, poll.deps);
    poll.tick();
    poll.tick();
    expect(refresh).toHaveBeenCalledTimes(1);
    releaseRefresh();
    await until(() => loadSessions.mock.calls.length > 0, "the pass to load the sessions");
    expect(poll.deps.getRunners).toHaveBeenCalledTimes(1);
    expect(loadSessions).toHaveBeenCalledTimes(1);
    poll.hide();
    poll.tick();
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  it("runs its three-second timer only while the page is visible, with a pass at once when shown again", async () => {
    const { store } = testStore();
    const refresh = vi.fn(async () => undefined);
    store.setState({ refresh, loadSessions: async () => undefined });
    const poll = manualDeps();
    pollFallback(store, poll.deps);
    expect(poll.running()).toEqual([3_000]);
    expect(refresh).not.toHaveBeenCalled();
    poll.hide();
    expect(poll.running()).toEqual([]);
    poll.show();
    expect(poll.running()).toEqual([3_000]);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  it("empties the runners when their request fails", async () => {
    const { store } = testStore();
    store.setState({ refresh: async () => undefined, loadSessions: async () => undefined, runners: [{} as Runner] });
    const poll = manualDeps();
    poll.deps.getRunners = () => Promise.reject(new Error("offline"));
    pollFallback(store, poll.deps);
    poll.tick();
    await until(() => store.getState().runners.length === 0, "the runners to be emptied");
    expect(store.getState().runners).toEqual([]);
  });
});
