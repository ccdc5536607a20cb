// Each daemon operation against the stand-in's request log: method, path, body and time-out.
import { describe, expect, it } from "vitest";
import * as conversations from "./conversations";
import * as gateway from "./gateway";
import * as models from "./models";
import * as reporting from "./reporting";
import * as nodeUpdate from "./nodeUpdate";
import * as runtimeList from "./runtimeList";
import * as runtimes from "./runtimes";
import * as sessions from "./sessions";
import * as setup from "./setup";
import * as status from "./status";
import * as tunnels from "./tunnels";
import * as workspaces from "./workspaces";
import { ApiError } from "@/core/transport/errors";
import { bytesToBase64 } from "@/core/host/base64";
import { encodeWav } from "@/core/media/wav";
import { useTimedStandin } from "@/test/daemon/timedStandin";

const harness = useTimedStandin();

type Row = [name: string, call: () => Promise<unknown>, method: string, path: string, body: unknown, timeout: number | null];

const S = 30_000;
/** Two samples of silence: the daemon takes WAV only. */
const WAV = bytesToBase64(encodeWav(new Float32Array(2), 16_000));
const here = "standin";

// `undefined` as body: the request carries no body and no content type.
const rows: Row[] = [
  ["apiGetStatus", () => status.apiGetStatus(), "GET", "/api/status", undefined, S],
  ["apiListNodes", () => status.apiListNodes(), "GET", "/api/nodes", undefined, S],
  ["apiListCapabilities", () => status.apiListCapabilities(), "GET", "/api/capabilities", undefined, S],
  ["apiListAllCapabilities", () => status.apiListAllCapabilities(), "GET", "/api/capabilities?state=all", undefined, S],
  ["apiEnrollWithKey", () => status.apiEnrollWithKey("https://control.example.test", "tskey-1", "atlas"), "POST", "/api/enroll", { controlUrl: "https://control.example.test", authenticationKey: "tskey-1", hostname: "atlas" }, S],
  ["apiEnroll", () => status.apiEnroll("", ""), "POST", "/api/enroll", { hostname: "", role: "" }, S],
  ["apiBeginLogin", () => status.apiBeginLogin(), "POST", "/api/login", {}, S],
  ["apiGetLogin", () => status.apiGetLogin(), "GET", "/api/login", undefined, S],
  ["apiResetDevice", () => status.apiResetDevice("disconnect"), "POST", "/api/reset", { scope: "disconnect" }, S],
  ["apiReportAppUpdate", () => status.apiReportAppUpdate("failed", "disk full"), "POST", "/api/update/app", { phase: "failed", reason: "disk full" }, S],
  ["apiGetNodeUpdate", () => nodeUpdate.apiGetNodeUpdate("studio"), "GET", "/api/nodes/studio/update", undefined, S],
  ["apiApplyNodeUpdate", () => nodeUpdate.apiApplyNodeUpdate("studio"), "POST", "/api/nodes/studio/update/apply", {}, S],
  ["apiRemoveNode", () => status.apiRemoveNode("laptop"), "POST", "/api/nodes/laptop/reset", { scope: "disconnect" }, S],

  ["apiGetSetup", () => setup.apiGetSetup(), "GET", "/api/setup", undefined, S],
  ["apiGetNodeSetup", () => setup.apiGetNodeSetup("studio"), "GET", "/api/nodes/studio/setup", undefined, S],
  ["apiStartSetup", () => setup.apiStartSetup("chat", "qwen3:8b"), "POST", "/api/setup/chat", { model: "qwen3:8b" }, S],
  ["apiStartNodeSetup without a model", () => setup.apiStartNodeSetup("studio", "3d"), "POST", "/api/nodes/studio/setup/3d", { model: "" }, S],
  ["apiPlanStart", () => setup.apiPlanStart("chat", "gemma3:27b"), "POST", "/api/setup/chat/plan", { model: "gemma3:27b" }, S],
  ["apiPlanNodeStart", () => setup.apiPlanNodeStart("studio", "image", "flux-schnell"), "POST", "/api/nodes/studio/setup/image/plan", { model: "flux-schnell" }, S],
  ["apiDismissSetup", () => setup.apiDismissSetup("speechToText"), "POST", "/api/setup/speechToText/dismiss", {}, S],
  ["apiDismissNodeSetup", () => setup.apiDismissNodeSetup("studio", "chat"), "POST", "/api/nodes/studio/setup/chat/dismiss", {}, S],
  ["apiRefreshCatalog", () => setup.apiRefreshCatalog(), "POST", "/api/setup/catalog/refresh", {}, S],
  ["apiRefreshNodeCatalog", () => setup.apiRefreshNodeCatalog("studio"), "POST", "/api/nodes/studio/setup/catalog/refresh", {}, S],
  ["apiGetTelemetry", () => setup.apiGetTelemetry(), "GET", "/api/telemetry", undefined, S],
  ["apiGetTelemetry with the week", () => setup.apiGetTelemetry(true), "GET", "/api/telemetry?history=week", undefined, S],
  ["apiGetNodeTelemetry with the week", () => setup.apiGetNodeTelemetry("studio", true), "GET", "/api/nodes/studio/telemetry?history=week", undefined, S],
  ["apiSetGpuSelection", () => setup.apiSetGpuSelection([]), "POST", "/api/gpus/selection", { selectedGpuIndices: [] }, S],
  ["apiSetNodeGpuSelection", () => setup.apiSetNodeGpuSelection("studio", [1]), "POST", "/api/nodes/studio/gpus/selection", { selectedGpuIndices: [1] }, S],

  ["apiGetDownloads", () => models.apiGetDownloads(), "GET", "/api/downloads", undefined, S],
  ["apiGetNodeDownloads", () => models.apiGetNodeDownloads("studio"), "GET", "/api/nodes/studio/downloads", undefined, S],
  ["apiDismissDownloads", () => models.apiDismissDownloads(), "POST", "/api/downloads/dismiss", { modality: "" }, S],
  ["apiDismissNodeDownloads", () => models.apiDismissNodeDownloads("studio", "image"), "POST", "/api/nodes/studio/downloads/dismiss", { modality: "image" }, S],
  ["apiGetRunners", () => models.apiGetRunners(), "GET", "/api/runners", undefined, S],
  ["apiGetNodeRunners", () => models.apiGetNodeRunners("studio"), "GET", "/api/nodes/studio/runners", undefined, S],
  ["apiStopRunner", () => models.apiStopRunner("chat"), "POST", "/api/runners/chat/stop", {}, S],
  ["apiStopNodeRunner", () => models.apiStopNodeRunner("studio", "chat"), "POST", "/api/nodes/studio/runners/chat/stop", {}, S],
  ["apiGetModels", () => models.apiGetModels(), "GET", "/api/models", undefined, S],
  ["apiGetNodeModels", () => models.apiGetNodeModels("studio"), "GET", "/api/nodes/studio/models", undefined, S],
  ["apiDownloadModel", () => models.apiDownloadModel("image", "flux-schnell"), "POST", "/api/models/download", { modality: "image", model: "flux-schnell" }, S],
  ["apiDownloadNodeModel", () => models.apiDownloadNodeModel("studio", "chat", "qwen3:8b"), "POST", "/api/nodes/studio/models/download", { modality: "chat", model: "qwen3:8b" }, S],
  ["apiCancelDownload", () => models.apiCancelDownload("image", "flux-schnell"), "POST", "/api/models/download/cancel", { modality: "image", model: "flux-schnell" }, S],
  ["apiCancelNodeDownload", () => models.apiCancelNodeDownload("studio", "coding", "qwen3-coder:30b"), "POST", "/api/nodes/studio/models/download/cancel", { modality: "coding", model: "qwen3-coder:30b" }, S],
  ["apiDeleteNodeModelGroup", () => models.apiDeleteNodeModelGroup("studio", "image", "flux-schnell"), "POST", "/api/nodes/studio/models/group/delete", { modality: "image", model: "flux-schnell" }, S],
  ["apiDeleteModelGroup", () => models.apiDeleteModelGroup("voice", "kokoro"), "POST", "/api/models/group/delete", { modality: "voice", model: "kokoro" }, S],
  ["apiDeleteModelFile", () => models.apiDeleteModelFile("chat", "qwen3-8b-q4_k_m.gguf"), "DELETE", "/api/models/chat/qwen3-8b-q4_k_m.gguf", undefined, S],
  ["apiDeleteNodeModelFile", () => models.apiDeleteNodeModelFile("studio", "chat", "gemma-3-27b-q4.gguf"), "DELETE", "/api/nodes/studio/models/chat/gemma-3-27b-q4.gguf", undefined, S],

  ["apiListConversations", () => conversations.apiListConversations(), "GET", "/api/conversations", undefined, S],
  ["apiGetConversationMessages", () => conversations.apiGetConversationMessages("conv 2/β"), "GET", "/api/conversations/conv%202%2F%CE%B2", undefined, S],
  ["apiRenameConversation", () => conversations.apiRenameConversation("conv-1", "Lighthouses"), "PATCH", "/api/conversations/conv-1", { title: "Lighthouses" }, S],
  ["apiDeleteConversation", () => conversations.apiDeleteConversation("conv-1"), "DELETE", "/api/conversations/conv-1", undefined, S],
  ["apiListGenerations", () => conversations.apiListGenerations(), "GET", "/api/artifacts", undefined, S],
  ["apiDeleteGeneration", () => conversations.apiDeleteGeneration("gen-2"), "DELETE", "/api/artifacts/gen-2", undefined, S],
  ["apiTranscribe", () => conversations.apiTranscribe("studio", "100.64.0.2", "whisper", WAV, "audio/wav"), "POST", "/api/transcribe", { node: "studio", nodeAddress: "100.64.0.2", capability: "whisper", inputAudioBase64: WAV, inputAudioMediaType: "audio/wav" }, 300_000],
  ["apiGetArtifactBlob", () => conversations.apiGetArtifactBlob("/api/artifacts/gen-1/lighthouse.png"), "GET", "/api/artifacts/gen-1/lighthouse.png", undefined, null],

  ["apiListProviders", () => runtimeList.apiListProviders(), "GET", "/api/providers", undefined, S],
  ["apiUpdateProvider", () => runtimes.apiUpdateProvider("ollama", { baseUrl: " http://127.0.0.1:11500 ", contextLength: 0 }), "PUT", "/api/providers/ollama", { baseUrl: "http://127.0.0.1:11500", contextLength: 0 }, 120_000],
  ["apiInstallProvider", () => runtimes.apiInstallProvider("comfyui"), "POST", "/api/providers/comfyui/install", {}, 120_000],
  ["apiStartProvider without a model", () => runtimes.apiStartProvider("ollama"), "POST", "/api/providers/ollama/start", {}, 120_000],
  ["apiStartProvider with a model", () => runtimes.apiStartProvider("ollama", "qwen3:8b"), "POST", "/api/providers/ollama/start", { model: "qwen3:8b" }, 120_000],
  ["apiStopProvider", () => runtimes.apiStopProvider("ollama"), "POST", "/api/providers/ollama/stop", {}, 120_000],
  ["apiAddCustomProvider", () => runtimes.apiAddCustomProvider({ displayName: " LM box ", baseUrl: " http://10.0.0.5:1234 ", dialects: ["openai"], apiKey: "" }), "POST", "/api/providers/custom", { displayName: "LM box", baseUrl: "http://10.0.0.5:1234", dialects: ["openai"] }, 120_000],
  ["apiAddCustomProvider keeps a key of blanks as typed", () => runtimes.apiAddCustomProvider({ displayName: "LM box", baseUrl: "http://10.0.0.5:1234", dialects: ["openai"], apiKey: "  " }), "POST", "/api/providers/custom", { displayName: "LM box", baseUrl: "http://10.0.0.5:1234", dialects: ["openai"], apiKey: "  " }, 120_000],
  ["apiAddCustomProvider keeps a typed key as it is", () => runtimes.apiAddCustomProvider({ displayName: "LM box", baseUrl: "http://10.0.0.5:1234", dialects: ["openai-chat"], apiKey: " sk-1 " }), "POST", "/api/providers/custom", { displayName: "LM box", baseUrl: "http://10.0.0.5:1234", dialects: ["openai-chat"], apiKey: " sk-1 " }, 120_000],
  ["apiStartNodeProvider", () => runtimes.apiStartNodeProvider("studio", "ollama"), "POST", "/api/nodes/studio/providers/ollama/start", {}, S],
  ["apiStopNodeProvider", () => runtimes.apiStopNodeProvider("studio", "ollama"), "POST", "/api/nodes/studio/providers/ollama/stop", {}, S],
  ["apiPullModel", () => runtimes.apiPullModel("ollama", "qwen3:14b"), "POST", "/api/providers/ollama/models/pull", { model: "qwen3:14b" }, 120_000],
  ["apiPullModel on a device", () => runtimes.apiPullModel("ollama", "qwen3:14b", "studio"), "POST", "/api/nodes/studio/providers/ollama/models/pull", { model: "qwen3:14b" }, 120_000],
  ["apiCancelPull", () => runtimes.apiCancelPull("ollama", "qwen3:14b"), "DELETE", "/api/providers/ollama/pulls/qwen3%3A14b", undefined, 120_000],
  ["apiLoadModel", () => runtimes.apiLoadModel("ollama", "qwen3:8b"), "POST", "/api/providers/ollama/models/load", { model: "qwen3:8b" }, 120_000],
  ["apiUnloadModel on a device", () => runtimes.apiUnloadModel("ollama", "qwen3:8b", "studio"), "POST", "/api/nodes/studio/providers/ollama/models/unload", { model: "qwen3:8b" }, 120_000],
  ["apiDeleteRuntimeModel", () => runtimes.apiDeleteRuntimeModel("ollama", "library/llama3.2:3b"), "DELETE", "/api/providers/ollama/models/library/llama3.2%3A3b", undefined, 120_000],

  ["apiGetModelDirectory", () => gateway.apiGetModelDirectory(), "GET", "/api/gateway/models", undefined, S],
  ["apiListGatewayKeys", () => gateway.apiListGatewayKeys(), "GET", "/api/gateway/keys", undefined, S],
  ["apiCreateGatewayKey", () => gateway.apiCreateGatewayKey({ label: " CI ", scopes: ["models", "fleet"] }), "POST", "/api/gateway/keys", { label: "CI", scopes: ["models", "fleet"] }, 120_000],
  ["apiRevokeGatewayKey", () => gateway.apiRevokeGatewayKey("key-1"), "DELETE", "/api/gateway/keys/key-1", undefined, 120_000],
  ["apiListIntegrations", () => gateway.apiListIntegrations(), "GET", "/api/integrations", undefined, S],
  ["apiInstallIntegration", () => gateway.apiInstallIntegration("claude", "adapter"), "POST", "/api/integrations/claude/install", { part: "adapter" }, 120_000],
  ["apiWriteEditorConfig", () => gateway.apiWriteEditorConfig("codex", "qwen3:8b"), "POST", "/api/integrations/codex/editor", { model: "qwen3:8b", force: false }, 120_000],
  ["apiRemoveEditorConfig forced", () => gateway.apiRemoveEditorConfig("codex", true), "DELETE", "/api/integrations/codex/editor?force=true", undefined, 120_000],
  ["apiGetLaunchPlan", () => gateway.apiGetLaunchPlan("codex", "qwen3:8b"), "POST", "/api/integrations/codex/launch-plan", { model: "qwen3:8b" }, 120_000],

  ["apiListSessions", () => sessions.apiListSessions(), "GET", "/api/sessions", undefined, S],
  ["apiCreateSession for a terminal", () => sessions.apiCreateSession({ node: "local", kind: "terminal", agent: "shell", workspace: "/home/ada/code", model: "qwen3:8b" }), "POST", "/api/sessions", { node: "local", kind: "terminal", agent: "shell", workspace: "/home/ada/code", columns: 120, rows: 36 }, 60_000],
  ["apiCreateSession with a clone and a model start", () => sessions.apiCreateSession({ node: here, kind: "agent", agent: "codex", workspace: "/home/ada/code", cloneUrl: " git@example.test:ada/site.git ", approvals: "nothing", model: "qwen3:8b", resume: "acp-77" }, true), "POST", "/api/sessions", { node: here, kind: "agent", agent: "codex", workspace: "/home/ada/code", cloneUrl: "git@example.test:ada/site.git", approvals: "nothing", model: "qwen3:8b", resume: "acp-77", columns: 120, rows: 36 }, 1_140_000],
  ["apiCreateSession with a model start only", () => sessions.apiCreateSession({ node: here, kind: "agent", agent: "codex", workspace: "/w", model: "m" }, true), "POST", "/api/sessions", { node: here, kind: "agent", agent: "codex", workspace: "/w", model: "m", columns: 120, rows: 36 }, 480_000],
  ["apiSendPrompt", () => sessions.apiSendPrompt(here, "s-agent-1", "go on", []), "POST", `/api/sessions/${here}/s-agent-1/prompt`, { text: "go on" }, 60_000],
  ["apiSendPrompt with blocks", () => sessions.apiSendPrompt(here, "s-agent-1", "see", [{ type: "text", text: "x" }]), "POST", `/api/sessions/${here}/s-agent-1/prompt`, { text: "see", blocks: [{ type: "text", text: "x" }] }, 60_000],
  ["apiSendTerminalInput", () => sessions.apiSendTerminalInput(here, "s-agent-1", new Uint8Array([0x6c, 0x73, 0x0d, 0xff])), "POST", `/api/sessions/${here}/s-agent-1/input`, { data: "bHMN/w==" }, 60_000],
  ["apiResizeTerminal", () => sessions.apiResizeTerminal(here, "s-agent-1", 100, 30), "POST", `/api/sessions/${here}/s-agent-1/resize`, { columns: 100, rows: 30 }, 60_000],
  ["apiSetSessionConfig", () => sessions.apiSetSessionConfig(here, "s-agent-1", "model", "qwen3:8b"), "POST", `/api/sessions/${here}/s-agent-1/config`, { configId: "model", value: "qwen3:8b" }, 60_000],
  ["apiSetSessionMode", () => sessions.apiSetSessionMode(here, "s-agent-1", "plan"), "POST", `/api/sessions/${here}/s-agent-1/mode`, { modeId: "plan" }, 60_000],
  ["apiAnswerElicitation accepted", () => sessions.apiAnswerElicitation(here, "s-agent-1", "r1", "accept", { name: "x" }), "POST", `/api/sessions/${here}/s-agent-1/elicitation`, { request: "r1", action: "accept", content: { name: "x" } }, 60_000],
  ["apiAnswerElicitation declined drops the values", () => sessions.apiAnswerElicitation(here, "s-agent-1", "r1", "decline", { name: "x" }), "POST", `/api/sessions/${here}/s-agent-1/elicitation`, { request: "r1", action: "decline" }, 60_000],
  ["apiAnswerPermission", () => sessions.apiAnswerPermission(here, "s-agent-1", "p1", "allow-once"), "POST", `/api/sessions/${here}/s-agent-1/permission`, { request: "p1", option: "allow-once" }, 60_000],
  ["apiCancelTurn", () => sessions.apiCancelTurn(here, "s-agent-1"), "POST", `/api/sessions/${here}/s-agent-1/cancel`, {}, 60_000],
  ["apiRemoveQueuedPrompt", () => sessions.apiRemoveQueuedPrompt(here, "s-agent-1", "q/1"), "DELETE", `/api/sessions/${here}/s-agent-1/queue/q%2F1`, undefined, 60_000],
  ["apiEndSession", () => sessions.apiEndSession("studio", "s-remote-3"), "DELETE", "/api/sessions/studio/s-remote-3", undefined, 60_000],
  ["apiForgetSession", () => sessions.apiForgetSession(here, "s-term-2"), "POST", `/api/sessions/${here}/s-term-2/forget`, {}, 60_000],
  ["apiTerminateAllSessions", () => sessions.apiTerminateAllSessions(), "POST", "/api/sessions/terminate-all", {}, 60_000],
  ["apiSavePolicy", () => sessions.apiSavePolicy({ enabled: true, agents: ["codex"], terminalAllowed: false, workspaceRoots: [], allowedDevices: ["studio"], autoApproveFromRemote: false, approvals: "everything" }), "PUT", "/api/sessions/policy", { enabled: true, agents: ["codex"], terminalAllowed: false, workspaceRoots: [], allowedDevices: ["studio"], autoApproveFromRemote: false, approvals: "everything" }, 60_000],
  ["apiGetBlob", () => sessions.apiGetBlob(here, "s-agent-1", "b 1"), "GET", `/api/sessions/${here}/s-agent-1/blobs/b%201`, undefined, 60_000],
  ["apiGetTextBlob", () => sessions.apiGetTextBlob(here, "s-agent-1", "b1"), "GET", `/api/sessions/${here}/s-agent-1/blobs/b1`, undefined, 60_000],
  ["apiGetSessionFile", () => sessions.apiGetSessionFile(here, "s-agent-1", "/home/ada/code/site/a b.ts"), "GET", `/api/sessions/${here}/s-agent-1/file?path=%2Fhome%2Fada%2Fcode%2Fsite%2Fa%20b.ts`, undefined, 120_000],
  ["apiListResumable", () => sessions.apiListResumable(here, "codex", "/home/ada/code"), "GET", `/api/sessions/${here}/resumable?agent=codex&workspace=%2Fhome%2Fada%2Fcode`, undefined, 60_000],
  ["apiListFolders without a path", () => workspaces.apiListFolders(here), "GET", `/api/sessions/${here}/folders`, undefined, S],
  ["apiListFolders with a path", () => workspaces.apiListFolders(here, "/home/ada/code/site"), "GET", `/api/sessions/${here}/folders?path=%2Fhome%2Fada%2Fcode%2Fsite`, undefined, S],
  ["apiCreateFolder", () => workspaces.apiCreateFolder(here, "/home/ada/code/new"), "POST", `/api/sessions/${here}/folders`, { path: "/home/ada/code/new" }, 60_000],
  ["apiListRepositories", () => workspaces.apiListRepositories(here), "GET", `/api/sessions/${here}/repositories`, undefined, 60_000],
  ["apiGetGitHubStatus", () => workspaces.apiGetGitHubStatus(here, "s-agent-1"), "GET", `/api/sessions/${here}/s-agent-1/github`, undefined, 60_000],
  ["apiPublishToGitHub", () => workspaces.apiPublishToGitHub(here, "s-agent-1"), "POST", `/api/sessions/${here}/s-agent-1/github/publish`, { title: "" }, 360_000],
  ["apiGetTunnels", () => tunnels.apiGetTunnels(), "GET", "/api/tunnels", undefined, S],
  ["apiOpenTunnel", () => tunnels.apiOpenTunnel("studio", "session:s-remote-3:8188"), "POST", "/api/tunnels", { node: "studio", forwardable: "session:s-remote-3:8188" }, 60_000],
  ["apiCloseTunnel", () => tunnels.apiCloseTunnel("studio", "runtime:comfyui"), "POST", "/api/tunnels/close", { key: "studio/runtime:comfyui" }, 60_000],
  ["apiPublishPort", () => tunnels.apiPublishPort(8080, "API"), "POST", "/api/ports", { port: 8080, label: "API" }, 60_000],
  ["apiUnpublishPort", () => tunnels.apiUnpublishPort(3000), "DELETE", "/api/ports/3000", undefined, 60_000],

  ["apiSendScreenProblem", () => reporting.apiSendScreenProblem({ text: "blank page", location: "devices", appVersion: "0.1.0" }), "POST", "/api/problems", { kind: "screen", text: "blank page", location: "devices", appVersion: "0.1.0", surface: "desktop" }, S],
  ["apiPostAnalytics", () => reporting.apiPostAnalytics([{ name: "app_opened" }, { name: "screen_viewed", properties: { group: "chat" } }, { name: "x", properties: {} }]), "POST", "/api/analytics", { surface: "desktop", events: [{ name: "app_opened" }, { name: "screen_viewed", properties: { group: "chat" } }, { name: "x" }] }, S],
  ["apiReportProblem", () => reporting.apiReportProblem("report", "it froze", "0.1.0"), "POST", "/api/problems", { kind: "report", text: "it froze", appVersion: "0.1.0", surface: "desktop" }, 90_000],
  ["apiSendFeedback", () => reporting.apiSendFeedback("Idea", "More themes", "0.1.0"), "POST", "/api/feedback", { title: "Idea", body: "More themes", appVersion: "0.1.0", surface: "desktop" }, 90_000],
  ["apiGetPrivacy", () => reporting.apiGetPrivacy(), "GET", "/api/privacy", undefined, S],
  ["apiSetPrivacy", () => reporting.apiSetPrivacy({ sendProblemReports: true }), "PUT", "/api/privacy", { sendProblemReports: true }, S],
  ["apiGetRelayUsage", () => reporting.apiGetRelayUsage(), "GET", "/api/relay-usage", undefined, S],
];

describe("daemon operations on the wire", () => {
  it.each(rows)("%s", async (_name, call, method, path, body, timeout) => {
    await call();
    const log = harness.daemon.log;
    expect(log).toHaveLength(1);
    const [sent] = log;
    expect([sent!.method, sent!.path]).toEqual([method, path]);
    if (body === undefined) {
      expect(sent!.body).toBe("");
      expect(sent!.headers["content-type"]).toBeUndefined();
    } else {
      expect(JSON.parse(sent!.body)).toEqual(body);
      expect(sent!.headers["content-type"]).toBe("application/json");
    }
    expect(harness.timeouts).toEqual([timeout]);
  });

  // Which client carries an operation shows in how it fails: the gateway and session clients
  // raise ApiError in the daemon's words, the core client names the path and the raw body.
  function failureOf(name: string, path: string): RegExp | "ApiError" | "answered" {
    if (name === "apiSendScreenProblem" || name === "apiPostAnalytics") return "answered";
    if (name === "apiTranscribe") return /^refused here$/;
    const escaped = path.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    if (name === "apiGetArtifactBlob") return new RegExp(`^agent answered 500 on ${escaped}$`);
    if (name === "apiApplyNodeUpdate") return /^refused here$/;
    const gatewayOrSession = /^\/api\/(providers|gateway|integrations|sessions|tunnels|ports)(\/|$)/;
    const routedRuntimeModel = /^\/api\/nodes\/[^/]+\/providers\/[^/]+\/(models|pulls)\//;
    if (gatewayOrSession.test(path) || routedRuntimeModel.test(path)) return "ApiError";
    return new RegExp(`^agent answered 500 on ${escaped}: \\{"error":"refused here"\\}$`);
  }

  it.each(rows)("%s fails as its client does", async (name, call, _method, path) => {
    harness.daemon.script({ path: /./, reply: { status: 500, body: '{"error":"refused here"}', contentType: "application/json" } });
    const expected = failureOf(name.split(" ")[0]!, path);
    if (expected === "answered") return expect(await call()).toBe("answered");
    const failure = await call().then(
      () => new Error("it did not fail"),
      (error: unknown) => error as Error,
    );
    if (expected === "ApiError") {
      expect(failure).toBeInstanceOf(ApiError);
      expect([failure.message, (failure as ApiError).status]).toEqual(["refused here", 500]);
    } else {
      expect(failure).not.toBeInstanceOf(ApiError);
      expect(failure.message).toMatch(expected);
    }
  });

  it("covers every exported operation", () => {
    const modules = [conversations, gateway, models, reporting, runtimes, sessions, setup, status, tunnels, workspaces];
    const exported = modules.flatMap((m) => Object.keys(m).filter((name) => name.startsWith("api")));
    const covered = new Set(rows.map(([name]) => name.split(" ")[0]));
    expect(exported.filter((name) => !covered.has(name)).join(" ")).toBe("");
  });
});
