import { describe, expect, it } from "vitest";
import { decodeGatewayModel } from "@/core/records/gateway";
import { decodeSessionDevice } from "@/core/records/sessions";
import { deriveComposer, folderNameRefused, type ComposerChoices } from "./composerChoices";
import { rankAgentModels } from "./rankAgentModels";

const model = (name: string, extra: Record<string, unknown>) =>
  decodeGatewayModel({ name, model: name, modality: "chat", worksWith: ["codex"], online: true, ...extra });

describe("rankAgentModels", () => {
  const models = [
    model("zeta-here", { node: "local", thisDevice: true, state: "serving" }),
    model("alpha-elsewhere", { node: "atlas", computer: "Atlas", state: "serving" }),
    model("beta-startable", { node: "local", thisDevice: true, state: "installed", runtime: "llamacpp" }),
    model("gamma-runtime-no", { node: "local", computer: "desk", thisDevice: true, state: "installed", runtime: "ollama" }),
    model("delta-private", { node: "atlas", computer: "Atlas", state: "serving", localOnly: true }),
    model("eps-offline", { node: "box", state: "installed", online: false }),
    model("downloading", { node: "local", thisDevice: true, state: "pulling" }),
    model("for-claude", { node: "local", thisDevice: true, state: "serving", worksWith: ["claude"] }),
    model("an-image", { node: "local", thisDevice: true, state: "serving", modality: "image" }),
  ];
  it("ranks serving here, serving elsewhere, startable, then unavailable with the reason", () => {
    const choices = rankAgentModels(models, { agent: "codex", node: "local", startsModels: true, startsRuntimes: false });
    expect(choices.map((c) => [c.name, c.starts, c.reason])).toEqual([
      ["zeta-here", false, ""],
      ["alpha-elsewhere", false, ""],
      ["beta-startable", true, ""],
      ["delta-private", false, "not shared by Atlas — share its runtime there"],
      ["eps-offline", false, "box is offline"],
      ["gamma-runtime-no", false, "not serving on desk — start it there"],
    ]);
  });
});

const device = (node: string, extra: Record<string, unknown> = {}) =>
  decodeSessionDevice({ node, online: true, supported: true, enabled: true, ...extra });
const desk = device("desk", {
  thisDevice: true,
  agents: ["codex", "opencode"],
  agentSessionAgents: ["codex"],
  projects: [{ name: "site", path: "/w/site" }],
  workspaceRoots: [{ name: "w", path: "/w" }],
  canClone: true,
  canResume: true,
});
const atlas = device("atlas", { agents: ["codex", "shell"], agentSessionAgents: ["codex"], canResume: true });
const base: ComposerChoices = {
  hosts: [desk, atlas],
  kind: "agent",
  node: null,
  agent: null,
  pickedFolder: null,
  clone: false,
  modelName: "default",
  cloneUrl: "",
  creating: false,
  home: "/home/ada",
  models: [],
};

describe("the new-session choices", () => {
  it.each([
    ["an agent on the first host by default", {}, { node: "desk", target: "local", agent: "codex", conversation: true, location: "/w/site", canCreate: true, canResume: true }],
    ["a picked folder", { pickedFolder: "/w/other" }, { location: "/w/other" }],
    ["an agent without a conversation adapter", { agent: "opencode" }, { agent: "opencode", conversation: false, canResume: false }],
    ["a terminal without a pick moves to a host that allows one", { kind: "terminal" }, { node: "atlas", target: "atlas", agent: "shell", location: "/home/ada" }],
    ["a terminal keeps a device the user picked", { kind: "terminal", node: "desk" }, { node: "desk", agent: null, canCreate: false }],
    ["a terminal ignores a picked folder", { kind: "terminal", node: "atlas", pickedFolder: "/x", home: "" }, { location: "", canCreate: false }],
    ["cloning needs an address", { clone: true }, { canCreate: false, canResume: false }],
    ["cloning with an address", { clone: true, cloneUrl: " git@x:a/b.git " }, { canCreate: true }],
    ["nothing while creating", { creating: true }, { canCreate: false }],
    ["no host at all", { hosts: [] }, { node: null, agent: null, canCreate: false }],
  ] as const)("%s", (_name, change, expected) => {
    const view = deriveComposer({ ...base, ...change } as ComposerChoices);
    const seen = {
      node: view.device?.node ?? null,
      target: view.targetNode,
      agent: view.agent,
      conversation: view.conversationAgent,
      location: view.location,
      canCreate: view.canCreate,
      canResume: view.canResume,
    };
    expect(seen).toMatchObject(expected);
  });

  it("takes a chosen model only while it is available", () => {
    const models = [model("here", { node: "local", thisDevice: true, state: "serving" }), model("gone", { node: "box", state: "installed", online: false })];
    expect(deriveComposer({ ...base, models, modelName: "here" }).chosenModel?.name).toBe("here");
    expect(deriveComposer({ ...base, models, modelName: "gone" }).chosenModel).toBeNull();
  });

  it.each([["", true], ["  ", true], [".", true], ["..", true], ["a/b", true], ["a\\b", true], ["new", false], [" new ", false]])(
    "refuses the folder name %j: %s",
    (name, refused) => expect(folderNameRefused(name)).toBe(refused),
  );
});
