import { describe, expect, it, vi } from "vitest";
import { CAPABILITY_KIND_CHAT, CAPABILITY_KIND_IMAGE_GENERATION, decodeFleetNode, type Capability } from "@/core/records/status";
import { REMOTE_DEVICE } from "@/test/daemon/fixtures/devices";
import type { NodeManager, NodeManagerFactory } from "./nodeManager";
import { reconcileSelections } from "./selections";
import { emptyStudioSlot } from "../studio/studioSlot";
import { testStore, until } from "@/test/store/storeTesting";
import { holdRequest } from "@/test/daemon/heldRequest";
import { sentRequests } from "@/test/daemon/sentRequests";
import { useStandin } from "@/test/daemon/useStandin";

const harness = useStandin();
const requests = () => harness.daemon.log.map((entry) => `${entry.method} ${entry.path}`);
/** The requests in any order: a refresh sends some of them together. */
const asked = () => requests().sort();
const everyRefreshRequest = ["GET /api/capabilities", "GET /api/conversations", "GET /api/nodes", "GET /api/status"];
/** Holds the next GET of a path until released; `arrived` settles once the daemon has it. */
const holdNext = (path: string) => holdRequest(harness.daemon, "GET", path);
const enrol = () => (harness.daemon.state.status = { ...harness.daemon.state.status, enrolled: true });

const capability = (node: string, identifier: string, kind: string, canStop = true): Capability => ({
  node,
  identifier,
  kind,
  canStop,
  voices: [],
  modality: "",
  displayName: identifier,
  startSeconds: 0,
  downloadGigabytes: 0,
  reason: "",
  specialty: "",
  provenance: "",
  residency: "",
  contextLength: 0,
});

describe("refresh", () => {
  it("a device that is not enrolled asks for no devices or capabilities and empties both", async () => {
    const { store } = testStore();
    store.setState({ nodes: [{ hostname: "old" } as never], capabilities: [capability("old", "m", CAPABILITY_KIND_CHAT)] });
    await store.getState().refresh();
    expect(asked()).toEqual(["GET /api/conversations", "GET /api/status"]);
    expect(store.getState()).toMatchObject({ nodes: [], capabilities: [], selectedCapability: null });
    expect(store.getState().conversations.length).toBeGreaterThan(0);
  });

  it("an enrolled device loads its network and selects the first chat model that can stop", async () => {
    enrol();
    const { store } = testStore();
    await store.getState().refresh();
    expect(asked()).toEqual(everyRefreshRequest);
    expect(store.getState().nodes.map((n) => n.hostname)).toEqual(["standin", REMOTE_DEVICE, "laptop"]);
    expect(store.getState().selectedCapability?.identifier).toBe("qwen3:8b");
  });

  it("a refresh that reads the same keeps the lists it holds, and one that reads a change replaces them", async () => {
    enrol();
    const { store } = testStore();
    await store.getState().refresh();
    const first = store.getState();
    await store.getState().refresh();
    const again = store.getState();
    expect([again.nodes, again.capabilities, again.conversations, again.status]).toEqual([first.nodes, first.capabilities, first.conversations, first.status]);
    expect(again.nodes).toBe(first.nodes);
    expect(again.capabilities).toBe(first.capabilities);
    expect(again.conversations).toBe(first.conversations);
    expect(again.status).toBe(first.status);
    harness.daemon.state.fixtures.devices.get(REMOTE_DEVICE)!.node.online = false;
    await store.getState().refresh();
    expect(store.getState().nodes).not.toBe(first.nodes);
    expect(store.getState().nodes.find((n) => n.hostname === REMOTE_DEVICE)?.online).toBe(false);
    expect(store.getState().capabilities).toBe(first.capabilities);
  });

  it("asks for the conversations while the status is on its way, then for the devices and capabilities together", async () => {
    enrol();
    const { store } = testStore();
    const status = holdNext("/api/status");
    const running = store.getState().refresh();
    await vi.waitFor(() => expect(asked()).toEqual(["GET /api/conversations", "GET /api/status"]), { timeout: 30_000, interval: 5 });
    const nodes = holdNext("/api/nodes");
    status.release();
    await vi.waitFor(() => expect(asked()).toEqual(everyRefreshRequest), { timeout: 30_000, interval: 5 });
    expect(store.getState().status).toBeNull();
    nodes.release();
    await running;
    expect(store.getState().status?.enrolled).toBe(true);
  });

  it("a daemon that does not answer keeps the last status and devices, empties the other lists and reports it unreachable", async () => {
    enrol();
    const { store } = testStore();
    store.getState().markStartupSettled(true);
    await store.getState().refresh();
    const { status, nodes } = store.getState();
    harness.daemon.script({ path: /^\/api\//, reply: { status: 503, body: "" } });
    await store.getState().refresh();
    expect(store.getState()).toMatchObject({ status, nodes, agentReachable: false, conversations: [], capabilities: [] });
  });

  it("a failed device list alone keeps the devices while the rest is refreshed", async () => {
    enrol();
    const { store } = testStore();
    await store.getState().refresh();
    const { nodes } = store.getState();
    expect(nodes.length).toBeGreaterThan(0);
    harness.daemon.script({ method: "GET", path: "/api/nodes", times: 1, reply: { status: 500, body: JSON.stringify({ error: "busy" }) } });
    await store.getState().refresh();
    expect(store.getState().nodes).toEqual(nodes);
    expect(store.getState().agentReachable).toBe(true);
  });

  it("a refresh overtaken by a later one does not overwrite it", async () => {
    enrol();
    const { store } = testStore();
    const fixtures = harness.daemon.state.fixtures;
    const { capabilities, conversations } = fixtures;
    const held = holdNext("/api/status");
    const earlier = store.getState().refresh();
    await held.arrived();
    Object.assign(fixtures, { capabilities: [], conversations: [] });
    await store.getState().refresh();
    Object.assign(fixtures, { capabilities, conversations });
    held.release();
    await earlier;
    expect(requests().filter((r) => r === "GET /api/capabilities")).toHaveLength(2);
    expect(store.getState()).toMatchObject({ capabilities: [], conversations: [] });
  });

  it("what the event channels bring while a refresh runs is not overwritten by its answers", async () => {
    enrol();
    const { store } = testStore();
    const held = holdNext("/api/status");
    const running = store.getState().refresh();
    await held.arrived();
    const fresh = { ...harness.daemon.state.status, daemonVersion: "9.0.0" };
    store.getState().applyFleet([], []);
    store.getState().applyStatus(fresh);
    store.getState().applyConversations([]);
    held.release();
    await running;
    expect(asked()).toEqual(everyRefreshRequest);
    expect(store.getState()).toMatchObject({ nodes: [], capabilities: [], conversations: [], status: fresh });
    // The next refresh takes the daemon's answers again.
    await store.getState().refresh();
    expect(store.getState().status?.daemonVersion).toBe(harness.daemon.state.status.daemonVersion);
    expect(store.getState().conversations.length).toBeGreaterThan(0);
    expect(store.getState().nodes.length).toBeGreaterThan(0);
  });
});

describe("selections follow the capability list", () => {
  const chatA = capability("a", "chat-a", CAPABILITY_KIND_CHAT, false);
  const chatB = capability("b", "chat-b", CAPABILITY_KIND_CHAT, true);
  const image = capability("b", "flux", CAPABILITY_KIND_IMAGE_GENERATION);
  const none = { selectedCapability: null, image: emptyStudioSlot(), video: emptyStudioSlot(), threeDimensional: emptyStudioSlot(), music: emptyStudioSlot(), voice: emptyStudioSlot(), transcription: emptyStudioSlot() };

  it.each([
    ["prefers a chat model that can stop", null, [chatA, chatB], "chat-b"],
    ["falls back to the first chat model", null, [chatA], "chat-a"],
    ["is empty without a chat model", chatA, [image], null],
    ["keeps a selection still offered", chatA, [chatB, { ...chatA }], "chat-a"],
    ["drops a selection whose device no longer offers it", { ...chatB, node: "c" }, [chatA, chatB], "chat-b"],
  ])("the chat selection %s", (_what, selected, list, expected) => {
    const next = reconcileSelections({ ...none, selectedCapability: selected }, list);
    expect(next.selectedCapability?.identifier ?? null).toBe(expected);
  });

  it("studio slots keep their other fields and an unchanged slot keeps its identity", () => {
    const busy = { ...emptyStudioSlot(), generating: true, status: "rendering" };
    const next = reconcileSelections({ ...none, image: busy }, [image]);
    expect(next.image).toEqual({ ...busy, selected: image });
    const again = reconcileSelections(next, [image]);
    expect(again.image).toBe(next.image);
    expect(again.video.selected).toBeNull();
  });

  it("applyFleet keeps what it holds when the channel repeats it", () => {
    const { store } = testStore();
    const node = (online: boolean) => decodeFleetNode({ hostname: "a", online });
    store.getState().applyFleet([node(true)], [chatA], []);
    const held = store.getState();
    store.getState().applyFleet([node(true)], [{ ...chatA }], []);
    expect(store.getState().nodes).toBe(held.nodes);
    expect(store.getState().capabilities).toBe(held.capabilities);
    expect(store.getState().profiles).toBe(held.profiles);
    expect(store.getState().selectedCapability).toBe(held.selectedCapability);
    store.getState().applyFleet([node(false)], [chatA], []);
    expect(store.getState().nodes).not.toBe(held.nodes);
  });

  it("applyFleet stores profiles by host name, the later entry winning", () => {
    const { store } = testStore();
    const profile = (hostname: string, gpuName: string) => ({ hostname, gpuName, backend: "", usableMemoryGigabytes: 0, runtimes: [] });
    store.getState().applyFleet([], [chatA], [profile("a", "old"), profile("b", "x"), profile("a", "new")]);
    expect(store.getState().profiles.a?.gpuName).toBe("new");
    expect(store.getState().selectedCapability).toBe(chatA);
    store.getState().applyFleet([], []);
    expect(Object.keys(store.getState().profiles)).toEqual(["a", "b"]);
  });
});

describe("startable capabilities", () => {
  it("are not asked for on a device that is not enrolled", async () => {
    const { store } = testStore();
    store.setState({ startableCapabilities: [capability("x", "y", CAPABILITY_KIND_CHAT)] });
    await store.getState().refreshStartable();
    expect(requests()).toEqual([]);
    expect(store.getState().startableCapabilities).toEqual([]);
  });

  it("hold every capability that has a state other than serving", async () => {
    enrol();
    const { store } = testStore();
    store.setState({ status: harness.daemon.state.status });
    await store.getState().refreshStartable();
    expect(requests()).toEqual(["GET /api/capabilities?state=all"]);
    expect(store.getState().startableCapabilities.map((c) => c.identifier)).toEqual(["kokoro", "flux-schnell", "wan-14b"]);
  });
});

describe("choosing a model", () => {
  it.each([
    ["this device", "standin", "/api/setup/chat"],
    ["another device", REMOTE_DEVICE, `/api/nodes/${REMOTE_DEVICE}/setup/chat`],
  ])("a chat model ready on %s is warmed there", async (_where, node, path) => {
    const { store } = testStore();
    store.setState({ status: harness.daemon.state.status });
    store.getState().selectCapability("chat", { ...capability(node, "qwen3:8b", CAPABILITY_KIND_CHAT), residency: "ready" });
    await vi.waitFor(() => expect(requests()).toEqual([`POST ${path}`]));
    expect(JSON.parse(harness.daemon.log[0]!.body)).toEqual({ model: "qwen3:8b" });
    expect(store.getState().selectedCapability?.node).toBe(node);
  });

  it("a studio choice only sets that slot", async () => {
    const { store } = testStore();
    const sent = sentRequests();
    const flux = { ...capability(REMOTE_DEVICE, "flux", CAPABILITY_KIND_IMAGE_GENERATION), residency: "ready" };
    store.getState().selectCapability("image", flux);
    expect(store.getState().image.selected).toBe(flux);
    expect(store.getState().selectedCapability).toBeNull();
    // A chat choice on the same device warms it: a warm-up of the studio choice would have gone first.
    store.getState().selectCapability("chat", { ...capability(REMOTE_DEVICE, "qwen3:8b", CAPABILITY_KIND_CHAT), residency: "ready" });
    const warm = `POST /api/nodes/${REMOTE_DEVICE}/setup/chat`;
    await until(() => requests().includes(warm), "the chat warm-up to reach the daemon");
    expect(sent()).toEqual([warm]);
    expect(requests()).toEqual([warm]);
  });
});

describe("managing another device", () => {
  function fakeManagers() {
    const made: (NodeManager & { servingChanged: () => void })[] = [];
    const factory: NodeManagerFactory = (hostname, onChange, onServingChanged) => {
      const manager = { hostname, downloads: null, chosenSetupModels: {}, onChange, servingChanged: onServingChanged, refresh: vi.fn(async () => undefined), watchModalitySetup: vi.fn(async () => undefined) };
      made.push(manager);
      return manager;
    };
    return { made, factory };
  }

  it("opens, closes and reopens the same manager, whose changes raise the version", () => {
    const { made, factory } = fakeManagers();
    const { store } = testStore({ createNodeManager: factory });
    store.getState().toggleNodeManagement(REMOTE_DEVICE);
    const manager = store.getState().managedNode!;
    expect(manager.hostname).toBe(REMOTE_DEVICE);
    expect(manager.refresh).toHaveBeenCalledTimes(1);
    manager.onChange();
    expect(store.getState().managedNodeVersion).toBe(1);
    store.getState().toggleNodeManagement(REMOTE_DEVICE);
    expect(store.getState().managedNode).toBeNull();
    manager.onChange = () => undefined;
    store.getState().toggleNodeManagement(REMOTE_DEVICE);
    expect(store.getState().managedNode).toBe(manager);
    expect(made).toHaveLength(1);
    manager.onChange();
    expect(store.getState().managedNodeVersion).toBe(2);
  });

  it("a manager's report that serving changed refreshes the fleet", async () => {
    const { made, factory } = fakeManagers();
    const { store } = testStore({ createNodeManager: factory });
    store.getState().toggleNodeManagement(REMOTE_DEVICE);
    made[0]!.servingChanged();
    await vi.waitFor(() => expect(requests()).toContain("GET /api/status"));
  });
  it("opens no manager until the page provides the builder, which then paces with the store's pauses", () => {
    const built = vi.fn<NodeManagerFactory>(fakeManagers().factory);
    const sleep = vi.fn(async () => undefined);
    const { store } = testStore({ sleep });
    store.getState().toggleNodeManagement(REMOTE_DEVICE);
    expect(store.getState().managedNode).toBeNull();
    store.getState().provideNodeManagers(built);
    store.getState().toggleNodeManagement(REMOTE_DEVICE);
    expect(store.getState().managedNode?.hostname).toBe(REMOTE_DEVICE);
    const pace = built.mock.calls[0]![3];
    void pace(5);
    expect(sleep).toHaveBeenCalledWith(5);
  });
});
