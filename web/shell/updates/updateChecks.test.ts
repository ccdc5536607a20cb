import { describe, expect, it, vi } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { testStore } from "@/test/store/storeTesting";
import type { AppUpdater } from "@/core/updates/appUpdater";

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

describe("the updater fetched with its first use", () => {
  it("reports a failed fetch instead of leaving it unhandled, and fetches again on the next call", async () => {
    vi.resetModules();
    const { lazyUpdaterOperations } = await import("./updateChecks");
    const used: string[] = [];
    const updater = {
      startAutomatic: () => void used.push("start"),
      checkForUpdate: async () => void used.push("check"),
      requested: () => void used.push("requested"),
    } as unknown as AppUpdater;
    const load = vi.fn<() => Promise<AppUpdater>>().mockRejectedValueOnce(new TypeError("Failed to fetch dynamically imported module")).mockResolvedValue(updater);
    const failures: unknown[] = [];
    const operations = lazyUpdaterOperations(load, (failure) => failures.push(failure));
    operations.start();
    operations.check();
    await vi.waitFor(() => expect(failures).toHaveLength(1));
    expect(String(failures[0])).toContain("Failed to fetch");
    expect(used).toEqual([]);
    operations.check();
    operations.requested();
    await vi.waitFor(() => expect(used).toEqual(["check", "requested"]));
    expect(load).toHaveBeenCalledTimes(2);
  });
});

