import { describe, expect, it, vi } from "vitest";
import { REMOTE_DEVICE } from "@/test/daemon/fixtures/devices";
import { isSetupBusy } from "./setupBusy";
import { heldPauses, testStore, until } from "@/test/store/storeTesting";
import { useStandin } from "@/test/daemon/useStandin";

const harness = useStandin();
const requests = () => harness.daemon.log.map((entry) => `${entry.method} ${entry.path}`);
const thisDevice = () => harness.daemon.state.fixtures.devices.get(harness.daemon.state.status.hostname)!;

describe("isSetupBusy", () => {
  const downloads = (phase: string, jobPhase?: string) => ({
    setups: { image: { phase, enginePercent: 0, modelFileName: "", failureReason: "", downloadOnly: false } },
    downloadJobs: jobPhase ? [{ modality: "image", model: "m", displayName: "", phase: jobPhase, enginePercent: 0, fileNames: [], failureReason: "" }] : [],
    models: [],
  });
  it.each([
    ["engine", undefined, true],
    ["model", undefined, true],
    ["starting", undefined, true],
    ["ready", undefined, false],
    ["failed", undefined, false],
    ["ready", "files", true],
    ["ready", "completed", false],
    ["ready", "canceled", false],
  ])("set-up %s with a job %s is busy: %s", (phase, job, busy) => {
    expect(isSetupBusy(downloads(phase, job), "image")).toBe(busy);
  });
  it("a missing answer or entry is not busy", () => {
    expect(isSetupBusy(null, "image")).toBe(false);
    expect(isSetupBusy(downloads("engine"), "video")).toBe(false);
  });
});

describe("refreshing this device", () => {
  it("while the daemon is down the set-up is emptied, downloads kept and runners emptied", async () => {
    const { store } = testStore();
    await store.getState().refreshSetup();
    const downloads = store.getState().downloads;
    expect(downloads).not.toBeNull();
    expect(store.getState().runners).toHaveLength(1);
    harness.daemon.script({ path: /^\/api\//, reply: { status: 503, body: "" } });
    await store.getState().refreshSetup();
    expect(store.getState()).toMatchObject({ setup: null, downloads, runners: [] });
  });

  it("models on disk arrive in three lists, emptied when the daemon fails", async () => {
    const { store } = testStore();
    await store.getState().refreshModels();
    expect(store.getState().installedGroups.map((g) => g.identifier)).toEqual(["kokoro"]);
    expect(store.getState().ungroupedModels).toHaveLength(1);
    harness.daemon.script({ method: "GET", path: "/api/models", reply: { status: 500, body: "" } });
    await store.getState().refreshModels();
    expect(store.getState()).toMatchObject({ installedModels: [], installedGroups: [], ungroupedModels: [] });
    expect(store.getState().downloads).not.toBeNull();
  });

  it("a catalog refresh runs once at a time and reloads models and set-up afterwards", async () => {
    const { store } = testStore();
    harness.daemon.script({ method: "POST", path: "/api/setup/catalog/refresh", reply: { delayMs: 60 } });
    const first = store.getState().refreshModelCatalog();
    expect(store.getState().catalogRefreshing).toBe(true);
    await store.getState().refreshModelCatalog();
    await first;
    expect(store.getState().catalogRefreshing).toBe(false);
    await until(() => requests().filter((r) => r === "GET /api/downloads").length === 2, "both reloads");
    expect(requests().filter((r) => r === "POST /api/setup/catalog/refresh")).toHaveLength(1);
    expect(requests()).toContain("GET /api/models");
  });
});

describe("watching a set-up", () => {
  it("two calls for one modality run one loop, and a call after it ended starts another", async () => {
    const pauses = heldPauses();
    const { store } = testStore({ sleep: pauses.sleep });
    const first = store.getState().watchModalitySetup("chat");
    await store.getState().watchModalitySetup("chat");
    expect(pauses.waiting).toBe(1);
    pauses.releaseOne();
    await first;
    const second = store.getState().watchModalitySetup("chat");
    await until(() => pauses.waiting === 1, "a new loop");
    pauses.releaseOne();
    await second;
  });

  it("follows a busy set-up until it serves, then tells the user away from the window", async () => {
    const { store, notifyWhenAway } = testStore();
    thisDevice().downloads.setups.voice = { phase: "model", enginePercent: 100, modelFileName: "kokoro-v1.onnx", failureReason: "", downloadOnly: false };
    const watching = store.getState().watchModalitySetup("voice");
    await until(() => store.getState().downloads?.setups.voice?.phase === "model", "the busy reading");
    thisDevice().downloads.setups.voice = { ...thisDevice().downloads.setups.voice!, phase: "ready" };
    await watching;
    expect(notifyWhenAway).toHaveBeenCalledWith("Voice is ready", "Set up on this machine and serving now.");
    expect(requests()).toContain("GET /api/status");
  });

  it.each([
    ["", "Open Models for the reason."],
    ["out of disk space", "out of disk space"],
  ])("a failed set-up with the reason %j notifies %j", async (reason, body) => {
    const { store, notifyWhenAway } = testStore();
    thisDevice().downloads.setups.video = { phase: "failed", enginePercent: 0, modelFileName: "", failureReason: reason, downloadOnly: false };
    await store.getState().watchModalitySetup("video");
    expect(notifyWhenAway).toHaveBeenCalledWith("Video setup failed", body);
  });

  it("passes without a downloads answer do not end the watch", async () => {
    const { store } = testStore();
    harness.daemon.script({ method: "GET", path: "/api/downloads", times: 2, reply: { status: 500, body: "" } });
    await store.getState().watchModalitySetup("chat");
    expect(requests().filter((r) => r === "GET /api/downloads").length).toBeGreaterThanOrEqual(3);
  });
});

describe("actions on this device's models", () => {
  it("a download remembers the chosen model and watches its modality", async () => {
    const pauses = heldPauses();
    const { store } = testStore({ sleep: pauses.sleep });
    await store.getState().downloadModel("video", "wan-5b");
    expect(store.getState().chosenSetupModels).toEqual({ video: "wan-5b" });
    expect(JSON.parse(harness.daemon.log[0]!.body)).toEqual({ modality: "video", model: "wan-5b" });
    expect(pauses.waiting).toBe(1);
  });

  it.each([
    ["cancelDownload", "POST /api/models/download/cancel"],
    ["deleteModelGroup", "POST /api/models/group/delete"],
  ] as const)("%s reports a refusal in the client's words and reloads the models", async (action, request) => {
    const { store } = testStore();
    const errors: string[] = [];
    await store.getState()[action]("voice", "no-such-model", (error) => errors.push(error));
    expect(requests()[0]).toBe(request);
    expect(errors).toHaveLength(1);
    expect(errors[0]).toMatch(/^agent answered 404 on \/api\/models\//);
    expect(requests()).toContain("GET /api/models");
  });

  it("removing a file addresses it by modality and name, each encoded", async () => {
    const { store } = testStore();
    const errors: string[] = [];
    await store.getState().deleteModel("chat", "qwen3-8b-q4_k_m.gguf", (error) => errors.push(error));
    expect(errors).toEqual([]);
    expect(requests()[0]).toBe("DELETE /api/models/chat/qwen3-8b-q4_k_m.gguf");
    expect(store.getState().installedModels.map((m) => m.fileName)).toEqual(["kokoro-v1.onnx"]);
  });

  it("a file name that would climb out of its path is refused without a request", async () => {
    const { store } = testStore();
    const errors: string[] = [];
    await store.getState().deleteModel("chat", "..", (error) => errors.push(error));
    expect(errors).toEqual(['".." cannot be placed in a request path']);
    expect(requests()).not.toContain("DELETE /api/models/chat/..");
  });

  it.each([
    ["this device", () => harness.daemon.state.status.hostname, "POST /api/runners/chat/stop"],
    ["another device", () => REMOTE_DEVICE, `POST /api/nodes/${REMOTE_DEVICE}/runners/chat/stop`],
  ])("stopping on %s reports success first and then reloads", async (_where, node, request) => {
    const { store } = testStore();
    store.setState({ status: harness.daemon.state.status });
    const done = vi.fn();
    await store.getState().stopServingOn(node(), "chat", done);
    expect(done).toHaveBeenCalledExactlyOnceWith(null);
    expect(requests()[0]).toBe(request);
    expect(requests()).toContain("GET /api/runners");
  });

  it("a refused stop on another device reports the client's words to the caller", async () => {
    const { store } = testStore();
    harness.daemon.script({ method: "POST", path: `/api/nodes/${REMOTE_DEVICE}/runners/chat/stop`, reply: { status: 500, body: "" } });
    const reports: (string | null)[] = [];
    await store.getState().stopServingOn(REMOTE_DEVICE, "chat", (error) => reports.push(error));
    expect(reports).toEqual([`agent answered 500 on /api/nodes/${REMOTE_DEVICE}/runners/chat/stop: `]);
  });
});
