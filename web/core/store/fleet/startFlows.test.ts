import { describe, expect, it, vi } from "vitest";
import { decodeStartPlan } from "@/core/records/setup";
import type { Capability } from "@/core/records/status";
import { REMOTE_DEVICE } from "@/test/daemon/fixtures/devices";
import type { NodeManagerFactory } from "./nodeManager";
import { startNote, startPlanCosts } from "./startFlows";
import { testStore, until } from "@/test/store/storeTesting";
import { holdRequest } from "@/test/daemon/heldRequest";
import { useStandin } from "@/test/daemon/useStandin";

const harness = useStandin();
const requests = () => harness.daemon.log.map((entry) => `${entry.method} ${entry.path}`);
const here = () => harness.daemon.state.status.hostname;
const device = (name: string) => harness.daemon.state.fixtures.devices.get(name)!;
const fixture = (identifier: string): Capability => harness.daemon.state.fixtures.capabilities.find((c) => c.identifier === identifier)!;

/** A store that knows this device, with the stand-in enrolled so refreshes list capabilities. */
function enrolledStore(overrides: Parameters<typeof testStore>[0] = {}) {
  harness.daemon.state.status = { ...harness.daemon.state.status, enrolled: true };
  const made = testStore(overrides);
  made.store.setState({ status: harness.daemon.state.status });
  return made;
}

describe("start costs and notes", () => {
  const plan = (fields: Record<string, unknown>) => decodeStartPlan({ fits: true, ...fields });
  it.each([
    [{}, []],
    [{ estimatedMinutes: 5 }, []],
    [{ downloadGigabytes: 12.345 }, ["downloads 12.3 GB"]],
    [
      { downloadGigabytes: 2, estimatedMinutes: 4, displaces: [{ Modality: "image", Name: "FLUX" }, { modality: "chat", name: "Qwen" }] },
      ["downloads 2.0 GB", "takes about 4 min", "stops FLUX (Images)", "stops Qwen (Chat)"],
    ],
  ])("the plan %j costs %j", (fields, costs) => {
    expect(startPlanCosts(plan(fields))).toEqual(costs);
  });

  it.each([
    [{ phase: "engine", enginePercent: 42, modelFileName: "" }, "downloading the engine — 42%"],
    [{ phase: "model", enginePercent: 0, modelFileName: "flux.safetensors" }, "downloading flux.safetensors…"],
    [{ phase: "starting", enginePercent: 0, modelFileName: "" }, "starting the model…"],
    [{ phase: "ready", enginePercent: 0, modelFileName: "x" }, "setting up"],
    [undefined, "setting up"],
  ])("the progress %j reads %j", (progress, note) => {
    expect(startNote(progress && { ...progress, failureReason: "", downloadOnly: false })).toBe(note);
  });
});

describe("start flows", () => {
  it("a model that does not fit is refused", async () => {
    const { store } = enrolledStore();
    await store.getState().planStart({ ...fixture("kokoro"), identifier: "not-in-catalog" });
    expect(store.getState().startFlows.voice).toMatchObject({ phase: "refused", stopping: null, stopFailure: null });
    expect(requests()).toEqual(["POST /api/setup/voice/plan"]);
  });

  it("a start that costs something waits for the user, then sets up, follows and selects the model", async () => {
    const { store } = enrolledStore();
    const kokoro = fixture("kokoro");
    await store.getState().planStart(kokoro);
    const flow = store.getState().startFlows.voice;
    expect(flow).toMatchObject({ phase: "confirm", costs: ["downloads 0.3 GB", "takes about 1 min", "stops qwen3:8b (Chat)"] });

    // The set-up is already known busy, so the start follows it however the two loops interleave.
    const downloads = structuredClone(device(here()).downloads);
    downloads.setups.voice = { phase: "engine", enginePercent: 0, modelFileName: "", failureReason: "", downloadOnly: false };
    store.setState({ downloads });
    const starting = store.getState().confirmStart("voice");
    await until(() => store.getState().startFlows.voice?.phase === "starting" && requests().includes("POST /api/setup/voice"), "the set-up");
    expect(store.getState().chosenSetupModels.voice).toBe("kokoro");
    await until(() => (store.getState().startFlows.voice as { note?: string }).note === "downloading the engine — 0%", "the busy note");

    kokoro.state = "serving";
    device(here()).downloads.setups.voice = { ...device(here()).downloads.setups.voice!, phase: "ready" };
    await starting;
    expect(store.getState().startFlows.voice).toBeUndefined();
    expect(store.getState().voice.selected).toMatchObject({ node: here(), identifier: "kokoro" });
  });

  it("a set-up that never looks busy ends after three idle readings, and a coding model selects nothing", async () => {
    const { store } = enrolledStore();
    harness.daemon.script({ method: "POST", path: "/api/setup/coding/plan", reply: { status: 200, body: '{"fits":true}', contentType: "application/json" } });
    harness.daemon.script({ method: "POST", path: "/api/setup/coding", reply: { status: 200, body: "{}", contentType: "application/json" } });
    const select = vi.spyOn(store.getState(), "selectCapability");
    await store.getState().planStart({ ...fixture("qwen3:8b"), modality: "coding" });
    expect(store.getState().startFlows.coding).toBeUndefined();
    expect(requests()).toContain("GET /api/capabilities");
    expect(select).not.toHaveBeenCalled();
  });

  it("a refused start on the device fails the flow with the device's words", async () => {
    const { store } = enrolledStore();
    harness.daemon.script({ method: "POST", path: "/api/setup/voice/plan", reply: { status: 200, body: '{"fits":true}', contentType: "application/json" } });
    harness.daemon.script({ method: "POST", path: "/api/setup/voice", reply: { status: 409, body: "busy" } });
    await store.getState().planStart(fixture("kokoro"));
    expect(store.getState().startFlows.voice).toMatchObject({ phase: "failed", reason: "agent answered 409 on /api/setup/voice: busy" });
  });

  it("a plan answered after the user chose another model is dropped", async () => {
    const { store } = enrolledStore();
    const held = holdRequest(harness.daemon, "POST", "/api/setup/voice/plan");
    const kokoro = fixture("kokoro");
    const first = store.getState().planStart(kokoro);
    await held.arrived();
    const other = { ...kokoro, identifier: "not-in-catalog" };
    await store.getState().planStart(other);
    held.release();
    await first;
    expect(store.getState().startFlows.voice).toMatchObject({ phase: "refused", target: other });
  });

  it("dismissing a running start stops following it and selects nothing", async () => {
    const { store } = enrolledStore();
    const kokoro = fixture("kokoro");
    await store.getState().planStart(kokoro);
    const starting = store.getState().confirmStart("voice");
    await until(() => requests().includes("POST /api/setup/voice"), "the set-up");
    store.getState().dismissStart("voice");
    await starting;
    expect(store.getState().startFlows).toEqual({});
    expect(store.getState().voice.selected).toBeNull();
  });

  it("on another device the start goes through that device's manager", async () => {
    const watched: string[] = [];
    const factory: NodeManagerFactory = (hostname, onChange) => ({
      hostname,
      downloads: null,
      chosenSetupModels: {},
      onChange,
      refresh: async () => undefined,
      watchModalitySetup: async (modality) => void watched.push(modality),
    });
    const { store } = enrolledStore({ createNodeManager: factory });
    harness.daemon.script({ method: "POST", path: `/api/nodes/${REMOTE_DEVICE}/setup/chat/plan`, reply: { status: 200, body: '{"fits":true}', contentType: "application/json" } });
    await store.getState().planStart(fixture("gemma3:27b"));
    expect(requests()).toContain(`POST /api/nodes/${REMOTE_DEVICE}/setup/chat`);
    expect(watched).toEqual(["chat"]);
    store.getState().toggleNodeManagement(REMOTE_DEVICE);
    expect(store.getState().managedNode?.chosenSetupModels).toEqual({ chat: "gemma3:27b" });
    expect(store.getState().selectedCapability).toMatchObject({ node: REMOTE_DEVICE, identifier: "gemma3:27b" });
  });

  it("freeing room: a failed stop shows its text, a successful one plans again", async () => {
    const { store } = enrolledStore();
    harness.daemon.script({
      method: "POST",
      path: "/api/setup/video/plan",
      reply: { status: 200, body: '{"fits":false,"stopFirst":[{"modality":"chat","name":"Qwen","gigabytes":5}]}', contentType: "application/json" },
    });
    const target = { ...fixture("kokoro"), modality: "video", identifier: "wan-5b" };
    await store.getState().planStart(target);
    const displaced = { modality: "chat", name: "Qwen", gigabytes: 5 };

    harness.daemon.script({ method: "POST", path: "/api/runners/chat/stop", times: 1, reply: { status: 500, body: "" } });
    await store.getState().stopAndReplan("video", displaced);
    expect(store.getState().startFlows.video).toMatchObject({ phase: "refused", stopping: null, stopFailure: "agent answered 500 on /api/runners/chat/stop: " });

    harness.daemon.log.length = 0;
    await store.getState().stopAndReplan("video", displaced);
    expect(requests().filter((r) => r.startsWith("POST"))).toEqual(["POST /api/runners/chat/stop", "POST /api/setup/video/plan"]);
    expect(store.getState().startFlows.video).toMatchObject({ phase: "refused", stopFailure: null });
  });

  it("confirming or freeing room does nothing for a flow in another phase", async () => {
    const { store } = enrolledStore();
    const stop = vi.spyOn(store.getState(), "stopServingOn");
    await store.getState().confirmStart("voice");
    await store.getState().stopAndReplan("voice", { modality: "chat", name: "", gigabytes: 0 });
    expect(stop).not.toHaveBeenCalled();
    expect(requests()).toEqual([]);
  });
});
