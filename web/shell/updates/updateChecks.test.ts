import { describe, expect, it, vi } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { testStore } from "@/core/store/storeTesting";

const withUpdate = (requested: boolean) => decodeStatusAnswer({ update: { requested } });

describe("the update checks", () => {
  it("check now and every 6 hours, and hand over when the daemon asks for an update, once per page", async () => {
    vi.resetModules();
    const { startUpdateChecks, UPDATE_CHECK_INTERVAL_MS } = await import("./updateChecks");
    const { store } = testStore();
    const updater = { start: vi.fn(), check: vi.fn(), requested: vi.fn() };
    const timers: [number, () => void][] = [];
    const deps = { every: (ms: number, run: () => void) => void timers.push([ms, run]) };
    startUpdateChecks(store, updater, deps);
    startUpdateChecks(store, updater, deps);
    expect(updater.check).toHaveBeenCalledTimes(1);
    expect(updater.start).toHaveBeenCalledTimes(1);
    expect(timers.map(([ms]) => ms)).toEqual([UPDATE_CHECK_INTERVAL_MS]);
    expect(UPDATE_CHECK_INTERVAL_MS).toBe(6 * 60 * 60 * 1000);
    timers[0]![1]();
    expect(updater.check).toHaveBeenCalledTimes(2);

    store.setState({ status: withUpdate(false) });
    store.setState({ status: withUpdate(true) });
    store.setState({ status: withUpdate(true) });
    expect(updater.requested).toHaveBeenCalledTimes(1);
    store.setState({ status: null });
    store.setState({ status: withUpdate(true) });
    expect(updater.requested).toHaveBeenCalledTimes(2);
  });
});
