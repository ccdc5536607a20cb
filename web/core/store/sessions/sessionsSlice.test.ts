import { describe, expect, it } from "vitest";
import { decodeSessionsAnswer, type SessionsAnswer } from "@/core/records/sessions";
import { REMOTE_DEVICE } from "@/test/daemon/fixtures/devices";
import { memoryStorage, testStore } from "@/test/store/storeTesting";
import { holdRequest } from "@/test/daemon/heldRequest";
import { useStandin } from "@/test/daemon/useStandin";
import { keptAnswer } from "./sessionsSlice";
import { SESSION_GROUPING_KEY } from "../storage";

const harness = useStandin();
const here = () => harness.daemon.state.status.hostname;
const sessionIds = (store: ReturnType<typeof testStore>["store"], node: string) =>
  store.getState().sessions?.devices.find((d) => d.node === node)?.sessions.map((s) => s.identifier);

describe("session grouping", () => {
  it.each([
    ["project", "project"],
    ["device", "device"],
    ["Project", "device"],
    ["folders", "device"],
    [null, "device"],
  ])("the stored text %s reads as %s", (stored, grouping) => {
    const storage = memoryStorage(stored === null ? {} : { [SESSION_GROUPING_KEY]: stored });
    expect(testStore({ storage }).store.getState().sessionGrouping).toBe(grouping);
  });

  it("a storage that refuses reads and writes counts as no choice and keeps the new one for this page", () => {
    const broken = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("full");
      },
    };
    const { store } = testStore({ storage: broken });
    expect(store.getState().sessionGrouping).toBe("device");
    store.getState().setSessionGrouping("project");
    expect(store.getState().sessionGrouping).toBe("project");
  });

  it("a chosen grouping is remembered under its key", () => {
    const storage = memoryStorage();
    testStore({ storage }).store.getState().setSessionGrouping("project");
    expect(storage.values.get(SESSION_GROUPING_KEY)).toBe("project");
  });
});

describe("loading sessions and tunnels", () => {
  it.each([
    [{ status: 404, body: "404 page not found" }, "missing"],
    [{ status: 500, body: '{"error":"broken"}', contentType: "application/json" }, "failed"],
  ])("a failed load after a success keeps the sessions (%#)", async (reply, availability) => {
    const { store } = testStore();
    await store.getState().loadSessions();
    const loaded = store.getState().sessions;
    expect(store.getState().sessionsAvailability).toBe("ready");
    harness.daemon.script({ method: "GET", path: "/api/sessions", reply });
    await store.getState().loadSessions();
    expect(store.getState().sessionsAvailability).toBe(availability);
    expect(store.getState().sessions).toBe(loaded);
  });

  it("a load answered after the sessions channel delivered does not overwrite the channel's answer", async () => {
    const { store } = testStore();
    const held = holdRequest(harness.daemon, "GET", "/api/sessions");
    const slow = store.getState().loadSessions();
    await held.arrived();
    const pushed = { policy: store.getState().sessions?.policy ?? ({} as never), devices: [] };
    store.getState().applySessions(pushed);
    held.release();
    await slow;
    expect(store.getState().sessions).toBe(pushed);
    expect(store.getState().sessionsAvailability).toBe("ready");
  });

  it("tunnels load, and a failed load leaves them as they were", async () => {
    const { store } = testStore();
    await store.getState().loadTunnels();
    const tunnels = store.getState().tunnels;
    expect(tunnels?.forwards).toHaveLength(1);
    harness.daemon.script({ method: "GET", path: "/api/tunnels", reply: { status: 500, body: "" } });
    await store.getState().loadTunnels();
    expect(store.getState().tunnels).toBe(tunnels);
  });
});

describe("the composer and the session screen", () => {
  it("a new session without arguments is an agent session with no device chosen", () => {
    const { store } = testStore();
    store.getState().showSession({ node: "x", identifier: "y" });
    store.getState().startNewSession();
    expect(store.getState()).toMatchObject({ screen: "sessions", composingSession: true, newSessionKind: "agent", newSessionNode: null });
    store.getState().startNewSession("terminal", REMOTE_DEVICE);
    expect(store.getState()).toMatchObject({ newSessionKind: "terminal", newSessionNode: REMOTE_DEVICE });
    store.getState().closeNewSession();
    expect(store.getState()).toMatchObject({ screen: "sessions", composingSession: false });
  });

  it("showing a session closes the composer", () => {
    const { store } = testStore();
    store.getState().startNewSession();
    store.getState().showSession({ node: "n", identifier: "i" });
    expect(store.getState()).toMatchObject({ screen: "session", composingSession: false, openSession: { node: "n", identifier: "i" } });
  });
});

describe("forgetting a session", () => {
  it("forgetting the open session of this device returns to the list and drops it there", async () => {
    const { store } = testStore();
    await store.getState().loadSessions();
    store.getState().showSession({ node: here(), identifier: "s-term-2" });
    await store.getState().forgetSession({ node: here(), identifier: "s-term-2" });
    expect(store.getState()).toMatchObject({ screen: "sessions", openSession: null });
    expect(sessionIds(store, here())).toEqual(["s-agent-1"]);
  });

  it("a session of another device leaves the screen but stays listed until the daemon's next answer", async () => {
    const { store } = testStore();
    await store.getState().loadSessions();
    store.getState().showSession({ node: REMOTE_DEVICE, identifier: "s-remote-3" });
    await store.getState().forgetSession({ node: REMOTE_DEVICE, identifier: "s-remote-3" });
    expect(store.getState().screen).toBe("sessions");
    expect(sessionIds(store, REMOTE_DEVICE)).toEqual(["s-remote-3"]);
  });

  it("forgetting the open session from another screen leaves it open", async () => {
    const { store } = testStore();
    store.getState().showSession({ node: here(), identifier: "s-term-2" });
    store.getState().setScreen("chat");
    await store.getState().forgetSession({ node: here(), identifier: "s-term-2" });
    expect(store.getState()).toMatchObject({ screen: "chat", openSession: { identifier: "s-term-2" } });
  });

  it("a refusal reaches the caller with the daemon's words and changes nothing", async () => {
    const { store } = testStore();
    await store.getState().loadSessions();
    const before = store.getState().sessions;
    store.getState().showSession({ node: here(), identifier: "gone" });
    await expect(store.getState().forgetSession({ node: here(), identifier: "gone" })).rejects.toThrow("no such session");
    expect(store.getState()).toMatchObject({ screen: "session", sessions: before });
  });
});

describe("an answer that repeats what the store holds", () => {
  type Raw = Record<string, unknown>;
  const rawAnswer = (): { policy: Raw; devices: Raw[] } => ({
    policy: { enabled: true, agents: ["codex"] },
    devices: [
      {
        node: "desk",
        thisDevice: true,
        online: true,
        projects: [{ name: "site", path: "/w/site" }],
        sessions: [
          { identifier: "a", state: "running", workspace: "/w/site", ports: [3000] },
          { identifier: "b", state: "running", workspace: "/w/site" },
          { identifier: "c", state: "killed", workspace: "/w/other" },
        ],
      },
      { node: "atlas", online: true, sessions: [{ identifier: "d", state: "running" }] },
    ],
  });
  const sessionsOf = (raw: { devices: Raw[] }, d: number) => raw.devices[d]!.sessions as Raw[];

  // Which records of the held answer the result keeps: the policy, each device, each session by identifier.
  const keptParts = (held: SessionsAnswer, result: SessionsAnswer) => ({
    answer: result === held,
    policy: result.policy === held.policy,
    devices: result.devices.map((device) => held.devices.includes(device)),
    sessions: result.devices.flatMap((device) =>
      device.sessions.filter((session) => held.devices.some((d) => d.sessions.includes(session))).map((session) => session.identifier),
    ),
  });

  it.each<[string, (raw: ReturnType<typeof rawAnswer>) => void, ReturnType<typeof keptParts>]>([
    ["nothing changed", () => undefined, { answer: true, policy: true, devices: [true, true], sessions: ["a", "b", "c", "d"] }],
    ["a watcher joined", (raw) => (sessionsOf(raw, 0)[1]!.attachedClients = 2), { answer: false, policy: true, devices: [false, true], sessions: ["a", "c", "d"] }],
    ["a port opened", (raw) => (sessionsOf(raw, 0)[0]!.ports = [3000, 5173]), { answer: false, policy: true, devices: [false, true], sessions: ["b", "c", "d"] }],
    ["the sessions moved", (raw) => sessionsOf(raw, 0).reverse(), { answer: false, policy: true, devices: [false, true], sessions: ["c", "b", "a", "d"] }],
    ["a session is gone", (raw) => sessionsOf(raw, 0).splice(1, 1), { answer: false, policy: true, devices: [false, true], sessions: ["a", "c", "d"] }],
    ["a session started", (raw) => sessionsOf(raw, 1).push({ identifier: "e", state: "running" }), { answer: false, policy: true, devices: [true, false], sessions: ["a", "b", "c", "d"] }],
    ["a device went offline", (raw) => (raw.devices[1]!.online = false), { answer: false, policy: true, devices: [true, false], sessions: ["a", "b", "c", "d"] }],
    ["a project was added", (raw) => (raw.devices[0]!.projects = [{ name: "site", path: "/w/site" }, { name: "x", path: "/x" }]), { answer: false, policy: true, devices: [false, true], sessions: ["a", "b", "c", "d"] }],
    ["the devices swapped places", (raw) => raw.devices.reverse(), { answer: false, policy: true, devices: [true, true], sessions: ["d", "a", "b", "c"] }],
    ["a device left", (raw) => raw.devices.pop(), { answer: false, policy: true, devices: [true], sessions: ["a", "b", "c"] }],
    ["the policy changed", (raw) => (raw.policy.agents = ["codex", "claude"]), { answer: false, policy: false, devices: [true, true], sessions: ["a", "b", "c", "d"] }],
  ])("when %s, it keeps exactly the records that hold the same values", (_, change, kept) => {
    const held = decodeSessionsAnswer(rawAnswer());
    const raw = rawAnswer();
    change(raw);
    const fresh = decodeSessionsAnswer(raw);
    const result = keptAnswer(held, fresh);
    expect(result).toEqual(fresh);
    expect(keptParts(held, result)).toEqual(kept);
  });

  it("the store holds the kept records whether the channel or a load brought the answer", async () => {
    const { store } = testStore();
    await store.getState().loadSessions();
    const first = store.getState().sessions!;
    await store.getState().loadSessions();
    expect(store.getState().sessions).toBe(first);
    const raw = { policy: {}, devices: first.devices.map((device) => ({ ...device, sessions: device.sessions.map((s) => ({ ...s })) })) };
    raw.devices[0]!.sessions[0]!.attachedClients += 1;
    store.getState().applySessions(decodeSessionsAnswer(raw));
    const next = store.getState().sessions!;
    expect(next.devices[0]!.sessions[0]!.attachedClients).toBe(first.devices[0]!.sessions[0]!.attachedClients + 1);
    expect(next.devices[0]!.sessions.slice(1)).toEqual(first.devices[0]!.sessions.slice(1));
    next.devices[0]!.sessions.slice(1).forEach((session, i) => expect(session).toBe(first.devices[0]!.sessions[i + 1]));
    next.devices.slice(1).forEach((device, d) => expect(device).toBe(first.devices[d + 1]));
  });
});
