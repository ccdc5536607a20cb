import { describe, expect, it } from "vitest";
import type { GatewayModel } from "@/core/records/gateway";
import { CAPABILITY_KIND_CHAT, CAPABILITY_KIND_IMAGE_GENERATION, type Capability } from "@/core/records/status";
import { chatChoices, shortModelName } from "./chatChoices";

const capability = (node: string, identifier: string, extra: Partial<Capability> = {}): Capability => ({
  node, identifier, kind: CAPABILITY_KIND_CHAT, voices: [], canStop: true, modality: "chat", displayName: identifier,
  startSeconds: 0, downloadGigabytes: 0, reason: "", specialty: "", provenance: "", residency: "", contextLength: 0, ...extra,
});

const entry = (extra: Partial<GatewayModel>): GatewayModel => ({
  name: "", node: "ada", computer: "", runtime: "ollama", runtimeDisplayName: "Ollama", model: "library/llama3.2:3b",
  modality: "chat", state: "serving", dialects: [], worksWith: [], thisDevice: true, online: true, residency: "",
  contextLength: 8192, sizeBytes: 0, remote: false, cloud: false, localOnly: false, ...extra,
} as GatewayModel);

const ids = (list: Capability[]) => list.map((c) => `${c.node}:${c.identifier}:${c.state ?? ""}`);

describe("chat choices", () => {
  it.each([
    ["a served directory model", [entry({})], [], ["ada:ollama/library/llama3.2:3b:serving"], []],
    ["llama.cpp models come as capabilities", [entry({ runtime: "llamacpp" })], [], [], []],
    ["cloud models are left out", [entry({ cloud: true })], [], [], []],
    ["offline models are left out", [entry({ online: false })], [], [], []],
    ["other modalities are left out", [entry({ modality: "image" })], [], [], []],
    ["an installed one is startable", [entry({ state: "installed" })], [], [], ["ada:ollama/library/llama3.2:3b:installed"]],
    [
      "a directory model the fleet lists already is shown once",
      [entry({ model: "qwen3:8b" })],
      [capability("ada", "ollama/qwen3:8b", { state: "serving" })],
      ["ada:ollama/qwen3:8b:serving"],
      [],
    ],
    [
      "the same model on another device is its own choice",
      [entry({ node: "bob", model: "qwen3:8b" })],
      [capability("ada", "ollama/qwen3:8b", { state: "serving" })],
      ["ada:ollama/qwen3:8b:serving", "bob:ollama/qwen3:8b:serving"],
      [],
    ],
  ])("%s", (_name, directory, capabilities, available, startable) => {
    const choices = chatChoices(capabilities, [], directory);
    expect(ids(choices.available)).toEqual(available);
    expect(ids(choices.startable)).toEqual(startable);
  });

  it("keeps only chat capabilities and chat startables, capabilities first", () => {
    const choices = chatChoices(
      [capability("ada", "flux", { kind: CAPABILITY_KIND_IMAGE_GENERATION }), capability("ada", "qwen3:8b")],
      [capability("bob", "gemma", { modality: "chat", state: "installed" }), capability("bob", "sd", { modality: "image" })],
      [entry({ state: "installed", node: "bob", model: "gemma" })],
    );
    expect(ids(choices.available)).toEqual(["ada:qwen3:8b:"]);
    expect(ids(choices.startable)).toEqual(["bob:gemma:installed", "bob:ollama/gemma:installed"]);
  });

  it("puts a directory model in the form send addresses through its runtime", () => {
    const [choice] = chatChoices([], [], [entry({})]).available;
    expect(choice).toMatchObject({
      kind: CAPABILITY_KIND_CHAT,
      canStop: false,
      displayName: "llama3.2:3b · Ollama",
      runtime: "ollama",
      model: "library/llama3.2:3b",
      contextLength: 8192,
    });
  });

  it.each([
    ["library/llama3.2:3b", "llama3.2:3b"],
    ["a/b/c", "b/c"],
    ["qwen3:8b", "qwen3:8b"],
  ])("short name of %s is %s", (model, short) => expect(shortModelName(model)).toBe(short));
});
