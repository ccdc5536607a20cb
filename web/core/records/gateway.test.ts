import { describe } from "vitest";
import { runDecoderCases } from "./caseTable";
import {
  decodeCreatedGatewayKey,
  decodeGatewayKey,
  decodeGatewayModel,
  decodeIntegration,
  decodeLaunchPlan,
  decodeModelDirectory,
} from "./gateway";

describe("gateway, key and integration records", () => {
  runDecoderCases([
    {
      name: "a model directory without gateway addresses uses the daemon's",
      decode: decodeModelDirectory,
      input: { models: [{ name: "qwen3:8b" }] },
      expected: {
        gateway: { openAiBaseUrl: "http://127.0.0.1:36121/v1", anthropicBaseUrl: "http://127.0.0.1:36121" },
        models: [{ name: "qwen3:8b", modality: "chat", state: "serving", online: true, runtimeDisplayName: "" }],
      },
    },
    {
      name: "a model directory with its own addresses",
      decode: decodeModelDirectory,
      input: { gateway: { openAiBaseUrl: "http://10.0.0.1:1/v1", anthropicBaseUrl: 5 } },
      expected: { gateway: { openAiBaseUrl: "http://10.0.0.1:1/v1", anthropicBaseUrl: "http://127.0.0.1:36121" }, models: [] },
      whole: true,
    },
    {
      name: "a gateway model with its runtime's name in place of an empty display name",
      decode: decodeGatewayModel,
      input: { runtime: "ollama", runtimeDisplayName: "", online: false, contextLength: Number.NaN, worksWith: ["codex", null] },
      expected: { runtime: "ollama", runtimeDisplayName: "ollama", online: false, contextLength: 0, worksWith: ["codex"], thisDevice: false },
    },
    {
      name: "a key keeps only the known scopes",
      decode: decodeGatewayKey,
      input: { identifier: "k1", label: "CI", scopes: ["models", "admin", "fleet", 3], revoked: 1, idleExpirySeconds: "60" },
      expected: { identifier: "k1", label: "CI", scopes: ["models", "fleet"], revoked: false, expired: false, idleExpirySeconds: 0, allowedModels: [] },
    },
    {
      name: "a key creation answer",
      decode: decodeCreatedGatewayKey,
      input: { key: { identifier: "k2" }, secret: "tsk-abc" },
      expected: { key: { identifier: "k2", label: "", scopes: [] }, secret: "tsk-abc" },
    },
    {
      name: "a key creation answer without a key",
      decode: decodeCreatedGatewayKey,
      input: { secret: 12 },
      expected: { key: { identifier: "", revoked: false }, secret: "" },
    },
    {
      name: "an agent named by its identifier, with plans and no jobs",
      decode: decodeIntegration,
      input: { identifier: "aider", displayName: 3, install: { manager: "pip" }, adapterJob: null, editor: { editor: "aider", applied: "yes" }, oneTurn: true },
      expected: {
        identifier: "aider",
        displayName: "aider",
        install: { manager: "pip", steps: [], available: false },
        installJob: null,
        adapterPlan: null,
        adapterJob: null,
        editor: { editor: "aider", applied: false, model: "", note: "" },
        oneTurn: true,
        agentSessions: false,
      },
    },
    { name: "an agent without an editor configuration", decode: decodeIntegration, input: {}, expected: { editor: null, identifier: "", displayName: "" } },
    {
      name: "a launch plan without a model keeps the one asked for",
      decode: (value) => decodeLaunchPlan(value, "qwen3:8b"),
      input: { shellCommand: "codex", exportLine: "export X=1" },
      expected: { model: "qwen3:8b", shellCommand: "codex", exportLine: "export X=1", keyIdentifier: "" },
      whole: true,
    },
  ]);
});
