import { afterEach, describe, expect, it, vi } from "vitest";
import { createFakeHost } from "@/core/bridge/testing/fakeHost";
import { decodeRunner } from "@/core/records/setup";
import type { EventSubscription } from "@/core/streams/eventStream";
import { noteChange } from "@/test/changes";
import { testStore, until } from "@/test/store/storeTesting";
import { useStandin } from "@/test/daemon/useStandin";
import { NO_EVENT_STREAM_WARNING, subscribeDirectoryChannels, subscribeFleetChannels } from "./channels";
import { ensureDaemon } from "./ensureDaemon";

const standin = useStandin();
const subscriptions: EventSubscription[] = [];
afterEach(() => {
  subscriptions.splice(0).forEach((s) => s.stop());
  vi.restoreAllMocks();
});

describe("the fleet subscription", () => {
  it("writes the status and the runners it is sent, a broken list as empty", async () => {
    const { store } = testStore();
    subscriptions.push(subscribeFleetChannels(store, () => undefined));
    await until(() => standin.daemon.events.openCount() === 1, "the stream");
    standin.daemon.events.publish("node", { daemonVersion: "7.0.0", enrolled: true });
    await until(() => store.getState().status?.daemonVersion === "7.0.0", "the status");
    standin.daemon.events.publish("serving", { runners: [{ modality: "chat", modelIdentifier: "m" }] });
    await until(() => store.getState().runners.length === 1, "the runners");
    standin.daemon.events.publish("serving", { runners: "many" });
    await until(() => store.getState().runners.length === 0, "no runners");
  });

  it("empties the runners when the stream is lost before start-up settled, yet keeps the daemon reachable", async () => {
    const { store } = testStore();
    store.setState({ runners: [decodeRunner({ modality: "chat" })] });
    standin.daemon.script({ path: /^\/api\/events/, reply: { status: 503, body: "down" } });
    subscriptions.push(subscribeFleetChannels(store, () => undefined));
    await until(() => store.getState().runners.length === 0, "the runners to go");
    expect(store.getState().agentReachable).toBe(true);
  });

  it("hands over to polling once, with one warning, when the daemon has no event stream", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { store } = testStore();
    const loads = { loadRuntimes: vi.fn(async () => undefined), loadModels: vi.fn(async () => undefined), loadSessions: vi.fn(async () => noteChange()), loadTunnels: vi.fn(async () => undefined) };
    store.setState(loads);
    standin.daemon.script({ path: /^\/api\/events/, reply: { status: 404, body: "404 page not found" } });
    const startPolling = vi.fn(noteChange);
    subscriptions.push(subscribeFleetChannels(store, startPolling), subscribeDirectoryChannels(store));
    await until(() => startPolling.mock.calls.length === 1 && loads.loadSessions.mock.calls.length === 1, "the fallback");
    // Each subscription asked once and, told there is no stream, gave up instead of asking again.
    expect(standin.daemon.log.filter((r) => r.path.startsWith("/api/events")).length).toBe(2);
    expect(warn.mock.calls).toEqual([[NO_EVENT_STREAM_WARNING]]);
    expect(startPolling).toHaveBeenCalledTimes(1);
    expect([loads.loadRuntimes, loads.loadModels, loads.loadSessions].map((f) => f.mock.calls.length)).toEqual([1, 1, 1]);
    expect(loads.loadTunnels).not.toHaveBeenCalled();
  });
});

describe("making sure the daemon runs", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("in a plain browser probes the status and refreshes when it answers", async () => {
    const { store } = testStore();
    await ensureDaemon(store);
    expect(store.getState()).toMatchObject({ startupSettled: true, agentReachable: true });
    expect(standin.daemon.log.some((r) => r.path === "/api/status")).toBe(true);
  });

  it("counts a rejected supervision as not running", async () => {
    const host = createFakeHost({ ensure_agent_running: () => Promise.reject(new Error("no daemon found")) });
    vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
    const { store } = testStore();
    const refresh = vi.fn(async () => undefined);
    store.setState({ refresh });
    await ensureDaemon(store);
    expect(store.getState()).toMatchObject({ startupSettled: true, agentReachable: false });
    expect(refresh).not.toHaveBeenCalled();
  });
});
