import { describe, expect, it } from "vitest";
import { decodeGatewayModel, decodeIntegration } from "@/core/records/gateway";
import { ApiError } from "@/core/transport/errors";
import { agentCardDescription, dialectLabel, editedSince, editorModels, launchModels, modelsServingAgent } from "./agentModels";

describe("dialectLabel", () => {
  it.each([
    ["anthropic-messages", "Anthropic Messages API"],
    ["openai-responses", "OpenAI Responses API"],
    ["openai-chat", "OpenAI Chat Completions API"],
    ["ollama-native", "ollama-native"],
    ["toString", "toString"],
  ])("%s reads %s", (dialect, label) => expect(dialectLabel(dialect)).toBe(label));
});

const model = (name: string, fields: Record<string, unknown>) =>
  decodeGatewayModel({ name, worksWith: ["codex"], ...fields });
const models = [
  model("serving", {}),
  model("offline", { online: false }),
  model("loading", { state: "loading" }),
  model("embed", { modality: "embedding" }),
  model("other", { worksWith: ["claude"] }),
];
const codex = decodeIntegration({ identifier: "codex", requiredDialect: "openai-chat" });

describe("models for an agent", () => {
  it("counts what serves on a connected device, offers a launch online or not, and an editor only chat online", () => {
    expect(modelsServingAgent(models, codex).map((m) => m.name)).toEqual(["serving", "embed"]);
    expect(launchModels(models, codex).map((m) => m.name)).toEqual(["serving", "offline"]);
    expect(editorModels(models, codex).map((m) => m.name)).toEqual(["serving"]);
  });

  it.each([
    { list: [], text: "0 models" },
    { list: [model("a", {})], text: "1 model on" },
    { list: [model("a", {}), model("b", {})], text: "2 models" },
  ])("says $text", ({ list, text }) => {
    expect(agentCardDescription(codex, list)).toContain(text);
    expect(agentCardDescription(codex, list)).toMatch(/^Talks the OpenAI Chat Completions API · /);
  });
});

describe("editedSince", () => {
  it.each([
    { error: new ApiError("config was edited since it was written", 409, {}), want: true },
    { error: new ApiError("config was edited since it was written", 500, {}), want: false },
    { error: new ApiError("conflict", 409, {}), want: false },
    { error: new Error("edited since"), want: false },
  ])("$error.message ($want)", ({ error, want }) => expect(editedSince(error)).toBe(want));
});
