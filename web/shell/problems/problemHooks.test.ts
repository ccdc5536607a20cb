import { afterEach, describe, expect, it, vi } from "vitest";
import { createFakeHost } from "@/core/bridge/testing/fakeHost";
import { testStore } from "@/test/store/storeTesting";

afterEach(() => vi.unstubAllGlobals());

function fakeWindow(host?: ReturnType<typeof createFakeHost>) {
  const listeners: Record<string, (event: unknown) => void> = {};
  vi.stubGlobal("window", {
    ...(host ? { __TESSELYN_HOST__: host.global } : {}),
    addEventListener: (name: string, listener: (event: unknown) => void) => void (listeners[name] = listener),
  });
  return listeners;
}

describe("the problem hooks", () => {
  it("report uncaught errors, rejections and the crash record, and flush at start and when the daemon answers again", async () => {
    vi.resetModules();
    const { installProblemHooks } = await import("./problemHooks");
    const host = createFakeHost({ take_window_crash: async () => "panicked at main.rs" });
    const listeners = fakeWindow(host);
    const { store } = testStore();
    const flush = vi.fn(async () => undefined);
    const report = vi.fn();
    installProblemHooks({ store, outbox: { flush, report: vi.fn() }, report });
    installProblemHooks({ store, outbox: { flush, report: vi.fn() }, report });
    expect(flush).toHaveBeenCalledTimes(1);
    await vi.waitFor(() => expect(report).toHaveBeenCalledWith("panicked at main.rs", "window: crash"));

    listeners.error!({ error: new TypeError("x is null"), message: "ignored" });
    listeners.error!({ error: null, message: "Script error." });
    listeners.unhandledrejection!({ reason: { code: 3 } });
    expect(report.mock.calls.slice(1)).toEqual([
      ["TypeError: x is null", "window"],
      ["Script error.", "window"],
      ['{"code":3}', "window: unhandled rejection"],
    ]);

    store.getState().reportReachability(true);
    expect(flush).toHaveBeenCalledTimes(1); // reachable, but start-up has not settled
    store.getState().markStartupSettled(true);
    expect(flush).toHaveBeenCalledTimes(2);
    store.getState().setScreen("chat");
    expect(flush).toHaveBeenCalledTimes(2);
    store.getState().reportReachability(false);
    store.getState().reportReachability(true);
    expect(flush).toHaveBeenCalledTimes(3);
  });

  it("reports nothing for an empty crash record", async () => {
    vi.resetModules();
    const { installProblemHooks } = await import("./problemHooks");
    const host = createFakeHost({ take_window_crash: async () => "" });
    fakeWindow(host);
    const { store } = testStore();
    const report = vi.fn();
    await installProblemHooks({ store, outbox: { flush: async () => undefined, report: vi.fn() }, report });
    expect(host.commands()).toEqual(["take_window_crash"]);
    expect(report).not.toHaveBeenCalled();
  });
});
