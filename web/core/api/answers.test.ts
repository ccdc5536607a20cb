// What the operations give back, how they fail, and the state the stand-in keeps between them.
import { describe, expect, it, vi } from "vitest";
import { ApiError, MissingEndpointError } from "@/core/transport/errors";
import { wasPromptedHere } from "@/core/records/sessions";
import { loadAvailable } from "./availability";
import * as conversations from "./conversations";
import * as gateway from "./gateway";
import * as reporting from "./reporting";
import * as nodeUpdate from "./nodeUpdate";
import * as runtimeList from "./runtimeList";
import * as runtimes from "./runtimes";
import * as sessions from "./sessions";
import * as setupApi from "./setup";
import * as models from "./models";
import * as tunnels from "./tunnels";
import * as workspaces from "./workspaces";
import * as status from "./status";
import { bytesToBase64 } from "@/core/host/base64";
import { encodeWav } from "@/core/media/wav";
import { useTimedStandin } from "@/test/daemon/timedStandin";

const harness = useTimedStandin();
const jsonReply = (status: number, body: unknown) => ({ status, body: JSON.stringify(body), contentType: "application/json" });

describe("answers and kept state", () => {
  it("lists a created key afterwards, without its secret, and marks a revoked key", async () => {
    const created = await gateway.apiCreateGatewayKey({ label: "CI", scopes: ["models"], defaultModel: "qwen3:8b" });
    expect(created.secret).toMatch(/^tsk-[0-9a-f]{32}$/);
    const listed = await gateway.apiListGatewayKeys();
    expect(listed.find((key) => key.identifier === created.key.identifier)).toMatchObject({ label: "CI", defaultModel: "qwen3:8b" });
    expect(JSON.stringify(listed)).not.toContain(created.secret);
    await gateway.apiRevokeGatewayKey(created.key.identifier);
    expect((await gateway.apiListGatewayKeys()).find((key) => key.identifier === created.key.identifier)?.revoked).toBe(true);
  });

  it("forgets a deleted conversation and shows a renamed one with its new title", async () => {
    await conversations.apiRenameConversation("conv 2/β", "Porto");
    await conversations.apiDeleteConversation("conv-1");
    const listed = await conversations.apiListConversations();
    expect(listed.map((c) => [c.Identifier, c.Title])).toEqual([["conv 2/β", "Porto"]]);
    await expect(conversations.apiGetConversationMessages("conv-1")).rejects.toThrow(/agent answered 404 on \/api\/conversations\/conv-1: /);
  });

  it("decodes list answers and keeps serving-only apart from every state", async () => {
    const serving = await status.apiListCapabilities();
    const all = await status.apiListAllCapabilities();
    expect(serving.every((c) => c.state === "serving")).toBe(true);
    expect(all.length).toBeGreaterThan(serving.length);
    expect((await status.apiListNodes()).map((n) => n.hostname)).toEqual(["standin", "studio", "laptop"]);
  });

  it("fails a refused device update with the daemon's own words, else with the whole message", async () => {
    await expect(nodeUpdate.apiApplyNodeUpdate("laptop")).rejects.toThrow(/^laptop is offline$/);
    harness.daemon.script({ path: "/api/nodes/studio/update/apply", reply: { status: 502, body: "bad gateway" } });
    await expect(nodeUpdate.apiApplyNodeUpdate("studio")).rejects.toThrow(/^agent answered 502 on \/api\/nodes\/studio\/update\/apply: bad gateway$/);
  });

  it("fails a decoded POST whose answer is empty with the JSON parser's error", async () => {
    harness.daemon.script({ path: "/api/login", reply: { status: 200, body: "" } });
    await expect(status.apiBeginLogin()).rejects.toThrow(SyntaxError);
  });

  it.each([
    ["a JSON error", jsonReply(400, { error: "no audio was sent" }), "no audio was sent"],
    ["a plain-text refusal", { status: 400, body: "bad request" }, "the agent answered 400"],
  ])("fails a transcription refused with %s", async (_name, reply, message) => {
    harness.daemon.script({ path: "/api/transcribe", reply });
    await expect(conversations.apiTranscribe("n", "a", "c", "AA==", "audio/wav")).rejects.toThrow(new RegExp(`^${message}$`));
  });

  it("reads a transcription's text, and the empty text when the answer has none", async () => {
    const tenthOfASecond = bytesToBase64(encodeWav(new Float32Array(1_600), 16_000));
    const transcribe = () => conversations.apiTranscribe("n", "a", "whisper", tenthOfASecond, "audio/wav");
    expect(await transcribe()).toBe("heard 0.10 s of 16000 Hz mono 16-bit audio with whisper");
    harness.daemon.script({ path: "/api/transcribe", reply: jsonReply(200, { words: [] }) });
    expect(await transcribe()).toBe("");
  });

  it("fetches an artifact's bytes and refuses an address that is not a daemon path", async () => {
    const file = await conversations.apiGetArtifactBlob("/api/artifacts/gen-1/lighthouse.png");
    expect(file.contentType).toBe("image/png");
    expect([...file.bytes.slice(0, 4)]).toEqual([0x89, 0x50, 0x4e, 0x47]);
    await expect(conversations.apiGetArtifactBlob("/api/artifacts/gen-9/x.png")).rejects.toThrow(
      /^agent answered 404 on \/api\/artifacts\/gen-9\/x\.png$/,
    );
    await expect(conversations.apiGetArtifactBlob("@elsewhere.example/x")).rejects.toThrow();
    expect(harness.daemon.log.map((r) => r.path)).not.toContain("@elsewhere.example/x");
  });

  it("reads a text blob with invalid UTF-8 as replacement characters", async () => {
    expect(await sessions.apiGetTextBlob("standin", "s-agent-1", "b1")).toBe("blob b1\uFFFD");
  });

  it("counts a session as prompted from here even when the prompt is refused", async () => {
    await expect(sessions.apiSendPrompt("standin", "s-gone", "hello")).rejects.toBeInstanceOf(ApiError);
    expect(wasPromptedHere("standin", "s-gone")).toBe(true);
    expect(wasPromptedHere("standin", "s-other")).toBe(false);
  });

  it("creates a session on this device, lists it, and ends every running one of this device", async () => {
    const created = await sessions.apiCreateSession({ node: "local", kind: "terminal", agent: "shell", workspace: "/home/ada" });
    expect(created.node).toBe("standin");
    const listed = await sessions.apiListSessions();
    expect(listed.devices[0]!.sessions.map((s) => s.identifier)).toContain(created.identifier);
    expect(await sessions.apiTerminateAllSessions()).toBe(2);
    expect(await sessions.apiTerminateAllSessions()).toBe(0);
    const after = await sessions.apiListSessions();
    expect(after.policy.enabled).toBe(false);
    expect(after.devices[1]!.sessions.map((s) => s.state)).toEqual(["running"]);
  });

  it("reports a launch plan no model can serve with the qualifying models in its detail", async () => {
    const failure = await gateway.apiGetLaunchPlan("claude", "qwen2:0.5b").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as ApiError).status).toBe(422);
    expect((failure as ApiError).detail.qualifyingModels).toEqual(["qwen3:8b", "studio/gemma3:27b", "openrouter/claude-sonnet"]);
  });

  it("sets a runtime's key without ever reading it back, and loads a model", async () => {
    const updated = await runtimes.apiUpdateProvider("ollama", { apiKey: " sk-123 " });
    expect(updated.apiKeySet).toBe(true);
    expect(JSON.stringify(await runtimeList.apiListProviders())).not.toContain("sk-123");
    expect(await runtimes.apiLoadModel("ollama", "library/llama3.2:3b")).toBe(8192);
    expect((await runtimes.apiPullModel("ollama", "org/model:q4", "studio")).model).toBe("org/model:q4");
  });

  it.each([
    ["ready", undefined, "ready"],
    ["missing for a 404 without a JSON body", { status: 404, body: "404 page not found" }, "missing"],
    ["failed for a 404 with a JSON error", jsonReply(404, { error: "keys are off" }), "failed"],
    ["failed for a 500", { status: 500, body: "boom" }, "failed"],
  ] as const)("reports a newer list as %s", async (_name, reply, availability) => {
    if (reply) harness.daemon.script({ path: "/api/gateway/keys", reply });
    const loaded = await loadAvailable(gateway.apiListGatewayKeys);
    expect(loaded.availability).toBe(availability);
    if (loaded.availability === "missing") expect(loaded.error).toBe("this Tesselyn daemon has no /api/gateway/keys yet — update it");
  });

  it.each([
    ["a model that climbs out of its runtime", () => runtimes.apiDeleteRuntimeModel("ollama", "../../../gateway/keys/key-1")],
    ["a pull whose model is a dot segment", () => runtimes.apiCancelPull("ollama", "a/./b")],
    ["a conversation named ..", () => conversations.apiDeleteConversation("..")],
    ["a device named ..", () => setupApi.apiGetNodeSetup("..")],
    ["a queued prompt named .", () => sessions.apiRemoveQueuedPrompt("standin", "s-agent-1", ".")],
  ])("refuses %s without sending anything", async (_name, call) => {
    await expect(call()).rejects.toThrow(/cannot be placed in a request path/);
    expect(harness.daemon.log).toEqual([]);
    expect(harness.daemon.state.fixtures.keys.every((key) => !key.revoked)).toBe(true);
  });

  it("tells a missing endpoint apart from other failures", async () => {
    harness.daemon.script({ path: "/api/integrations", reply: { status: 404, body: "" } });
    await expect(gateway.apiListIntegrations()).rejects.toBeInstanceOf(MissingEndpointError);
  });
});

describe("state the stand-in keeps where a user expects it", () => {
  it.each([
    ["a started download is listed", () => models.apiDownloadModel("video", "wan-5b"), async () => (await models.apiGetDownloads()).downloadJobs.map((j) => j.model), ["flux-schnell", "wan-5b"]],
    ["a cancelled download reads as canceled", () => models.apiCancelNodeDownload("studio", "coding", "qwen3-coder:30b"), async () => (await models.apiGetNodeDownloads("studio")).downloadJobs.map((j) => j.phase), ["canceled"]],
    ["a stopped runner is gone", () => models.apiStopRunner("chat"), async () => (await models.apiGetRunners()).length, 0],
    ["a deleted model file is gone", () => models.apiDeleteModelFile("voice", "kokoro-v1.onnx"), async () => (await models.apiGetModels()).models.map((m) => m.fileName), ["qwen3-8b-q4_k_m.gguf"]],
    ["a deleted model group takes its files", () => models.apiDeleteNodeModelGroup("studio", "image", "flux-schnell"), async () => (await models.apiGetNodeModels("studio")).models.length, 1],
    ["a GPU selection marks the other card unused", () => setupApi.apiSetNodeGpuSelection("studio", [1]), async () => (await setupApi.apiGetNodeTelemetry("studio")).gpus.map((g) => g.selected), [false, true]],
    ["an opened tunnel is listed", () => tunnels.apiOpenTunnel("studio", "session:s-remote-3:8188"), async () => (await tunnels.apiGetTunnels()).forwards.map((f) => f.localPort), [8188, 8189]],
    ["a closed tunnel is gone", () => tunnels.apiCloseTunnel("studio", "runtime:comfyui"), async () => (await tunnels.apiGetTunnels()).forwards.length, 0],
    ["a published port is listed", () => tunnels.apiPublishPort(8080, "API"), async () => (await tunnels.apiGetTunnels()).published.map((p) => p.port), [3000, 8080]],
    ["a removed device is no longer listed", () => status.apiRemoveNode("laptop"), async () => (await status.apiListNodes()).map((n) => n.hostname), ["standin", "studio"]],
    ["an enrolled device says so", () => status.apiEnrollWithKey("https://control.example.test", "k", "atlas"), async () => (await status.apiGetStatus()).hostname, "atlas"],
    ["a saved policy is what the list shows", () => sessions.apiSavePolicy({ enabled: false, agents: [], terminalAllowed: false, workspaceRoots: [], allowedDevices: [], autoApproveFromRemote: false, approvals: "nothing" }), async () => (await sessions.apiListSessions()).policy.approvals, "nothing"],
    ["a forgotten session is gone", () => sessions.apiForgetSession("standin", "s-term-2"), async () => (await sessions.apiListSessions()).devices[0]!.sessions.map((s) => s.identifier), ["s-agent-1"]],
    ["an answered permission no longer waits", () => sessions.apiAnswerPermission("standin", "s-agent-1", "p1", "allow"), async () => (await sessions.apiListSessions()).devices[0]!.sessions[0]!.needsYou, false],
    ["a created folder is listed in its parent", () => workspaces.apiCreateFolder("standin", "/home/ada/code/new"), async () => (await workspaces.apiListFolders("standin")).entries.map((e) => e.name), ["site", "notes", "new"]],
    ["a removed editor configuration is gone", () => gateway.apiRemoveEditorConfig("codex"), async () => (await gateway.apiListIntegrations())[0]!.editor, null],
    ["a deleted generation is gone", () => conversations.apiDeleteGeneration("gen-1"), async () => (await conversations.apiListGenerations()).generations.map((g) => g.identifier), ["gen-2"]],
  ] as const)("%s", async (_name, act, read, expected) => {
    await act();
    expect(await read()).toEqual(expected);
  });
});

describe("reporting", () => {
  it("counts any answer of a background sender as answered, and a failed request as unreachable", async () => {
    harness.daemon.script({ path: "/api/problems", reply: { status: 500, body: "down" } });
    expect(await reporting.apiSendScreenProblem({ text: "t", location: "l", appVersion: "1" })).toBe("answered");
    const toStandin = globalThis.fetch;
    vi.stubGlobal("fetch", () => Promise.reject(new TypeError("fetch failed")));
    try {
      expect(await reporting.apiPostAnalytics([{ name: "app_opened" }])).toBe("unreachable");
    } finally {
      vi.stubGlobal("fetch", toStandin);
    }
  });

  it.each([
    ["title and body", "Idea", "More themes", "Idea\n\nMore themes"],
    ["an empty title", "", "More themes", "More themes"],
  ])("sends feedback with %s to a daemon without the endpoint as a feature request", async (_name, title, body, text) => {
    harness.daemon.script({ path: "/api/feedback", reply: { status: 404, body: "404 page not found" } });
    expect(await reporting.apiSendFeedback(title, body, "0.1.0")).toEqual({ sent: true });
    expect(harness.daemon.log.map((r) => r.path)).toEqual(["/api/feedback", "/api/problems"]);
    expect(JSON.parse(harness.daemon.log[1]!.body)).toEqual({ kind: "feature", text, appVersion: "0.1.0", surface: "desktop" });
  });

  it("fails refused feedback with the core message naming the path and the body", async () => {
    harness.daemon.script({ path: "/api/feedback", reply: { status: 400, body: "title too long" } });
    await expect(reporting.apiSendFeedback("t", "b", "1")).rejects.toThrow(/^agent answered 400 on \/api\/feedback: title too long$/);
  });

  it("changes one privacy switch and keeps the other", async () => {
    expect(await reporting.apiSetPrivacy({ sendProblemReports: true })).toEqual({ shareUsageStatistics: true, sendProblemReports: true });
    expect(await reporting.apiGetPrivacy()).toEqual({ shareUsageStatistics: true, sendProblemReports: true });
  });
});
