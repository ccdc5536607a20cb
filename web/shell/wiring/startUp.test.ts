// @vitest-environment jsdom
// (the start-up also starts the session watcher, which listens for the window's focus)
import { afterEach, describe, expect, it, vi } from "vitest";
import { testStore } from "@/test/store/storeTesting";
import { useStandin } from "@/test/daemon/useStandin";
import type { PollDeps } from "./polls";

const standin = useStandin();
afterEach(() => vi.restoreAllMocks());

describe("starting the background work", () => {
  it("starts once however often it is called, and settles the start-up with the daemon's answer", async () => {
    vi.resetModules();
    const { startUp } = await import("./startUp");
    const { store } = testStore();
    const every = vi.fn((_ms: number, _pass: () => void) => () => undefined);
    const polls: PollDeps = { isVisible: () => true, watchVisibility: () => undefined, every, getRunners: async () => [], getTelemetry: () => Promise.reject(new Error("unused")) };
    startUp(store, polls);
    startUp(store, polls);
    await vi.waitFor(() => expect(store.getState().startupSettled).toBe(true), { timeout: 5_000 });
    expect(store.getState().agentReachable).toBe(true);
    // Only the telemetry poll runs while the daemon has an event stream.
    expect(every.mock.calls.map(([ms]) => ms)).toEqual([1_000]);
    await vi.waitFor(() => expect(standin.daemon.events.openCount()).toBe(2), { timeout: 5_000 });
  });
});
