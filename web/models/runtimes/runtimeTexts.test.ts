import { describe, expect, it } from "vitest";
import { decodeModelPull, decodeProvider, decodeRuntimeModelRow } from "@/core/records/runtimes";
import {
  cloudVendorState,
  contextText,
  groupRuntimes,
  modelRowDetails,
  pullProgressText,
  runtimeActions,
  runtimeBadges,
  runtimeDetails,
  runtimeState,
  visiblePullsAndRows,
} from "./runtimeTexts";

const provider = (wire: Record<string, unknown>) => decodeProvider({ name: "r", ...wire });
const plan = { installPlan: { manager: "uv", steps: [], command: "x", available: true } };

describe("grouping runtimes", () => {
  it.each([
    ["installed", { installed: true }, "here"],
    ["answering", { reachable: true }, "here"],
    ["custom and unreachable", { custom: true }, "here"],
    ["managed, not installed", { managed: true }, "here"],
    ["pushed", { standing: "pushed" }, "recommended"],
    ["supported", { standing: "supported" }, "more"],
    ["of an unknown standing", { standing: "legendary" }, "more"],
    ["of an unknown class", { class: "quantum" }, "more"],
  ])("%s goes under %s", (_, wire, group) => {
    const groups = groupRuntimes([provider(wire)]);
    expect(Object.entries(groups).filter(([, list]) => list.length > 0).map(([key]) => key)).toEqual([group]);
  });

  it("leaves cloud vendors out of every group", () => {
    expect(groupRuntimes([provider({ class: "cloud", installed: true, standing: "pushed" })])).toEqual({ here: [], recommended: [], more: [] });
  });
});

describe("a runtime's state, details and badges", () => {
  it.each([
    [{ reachable: true, managed: true }, "online", "Running"],
    [{ managed: true, installed: true }, "faint", "Ready — starts when a model is chosen"],
    [{ managed: true }, "faint", "Comes with the first model you choose"],
    [{ installed: true }, "amber", "Installed, not running"],
    [{}, "faint", "Not installed"],
  ])("%j reads %s %s", (wire, colour, label) => {
    expect(runtimeState(provider(wire))).toEqual({ colour, label });
  });

  it.each([
    [{ version: "0.9", modelRows: [{ name: "a", state: "loaded" }, { name: "b" }], baseUrl: "http://x" }, "v0.9 · 2 models, 1 loaded · http://x"],
    [{ modelRows: [{ name: "a" }] }, "1 model"],
    [{ reachable: true, models: ["a"] }, "1 model"],
    [{ reachable: true, models: [] }, "0 models"],
    [{ models: ["a", "b"] }, ""],
  ])("%j details as %j", (wire, details) => {
    expect(runtimeDetails(provider(wire))).toBe(details);
  });

  it("names its badges in order, the update with its hint", () => {
    const badges = runtimeBadges(provider({ managed: true, custom: true, class: "studio", updateAvailable: true, latestVersion: "2.0", updateHint: "run brew upgrade", supervised: { model: "m", state: "running" } }));
    expect(badges).toEqual([
      { label: "Built into Tesselyn" },
      { label: "Custom" },
      { label: "Studio" },
      { label: "2.0 available", title: "run brew upgrade" },
      { label: "Run by Tesselyn" },
    ]);
  });

  it.each([
    ["a custom endpoint never offers Install", { custom: true, ...plan }, { install: false, share: true, models: false }],
    ["an uninstalled runtime with a plan offers Install", { ...plan }, { install: true, share: false }],
    ["a managed runtime has no Stop, settings or Models", { managed: true, installed: true, reachable: true, lifecycle: { canStop: true }, settings: [{ key: "baseUrl" }] }, { stop: false, settings: false, models: false }],
    ["a stopped runtime that can start offers Start", { installed: true, lifecycle: { canStart: true } }, { start: true, stop: false, models: true }],
    ["a runtime whose start needs a model has no Start", { installed: true, lifecycle: { canStart: true, startNeedsModel: true } }, { start: false }],
    ["a running runtime with a web interface offers Open and Stop", { installed: true, reachable: true, uiPort: 8188, lifecycle: { canStop: true } }, { open: true, stop: true, start: false }],
    ["a studio runtime has no Models", { installed: true, class: "studio" }, { models: false }],
  ])("%s", (_, wire, expected) => {
    expect(runtimeActions(provider(wire))).toMatchObject(expected);
  });
});

describe("a cloud vendor's state", () => {
  const key = (set: boolean) => ({ settings: [{ key: "apiKey", value: { set } }] });
  it.each([
    [{ ...key(false), reachable: true }, "faint", "No key", ""],
    [{ ...key(true), reachable: true, modelRows: [{ name: "a" }, { name: "e", kind: "embedding" }] }, "online", "Ready", "1 chat model"],
    [{ ...key(true), reachable: true, modelRows: [{ name: "a" }, { name: "b" }] }, "online", "Ready", "2 chat models"],
    [{ ...key(true), failureReason: "key refused" }, "amber", "Not ready", ""],
    [{ ...key(true) }, "faint", "Checking the key…", ""],
  ])("%j", (wire, colour, label, detail) => {
    expect(cloudVendorState(provider(wire))).toEqual({ colour, label, detail });
  });
});

describe("models and pulls", () => {
  it.each([
    [512, "512 context"],
    [1024, "1k context"],
    [40_960, "40k context"],
    [131_072, "128k context"],
  ])("%i tokens read %s", (tokens, text) => {
    expect(contextText(tokens)).toBe(text);
  });

  it.each([
    [{ state: "loaded", memoryBytes: 6e9, loadedContextLength: 8192, contextLength: 40_960, sizeBytes: 5e9, parameters: "8B", quantization: "Q4" }, "6.0 GB in memory · loaded at 8k context · up to 40k context · 8B · Q4"],
    [{ state: "ready", sizeBytes: 2e9, contextLength: 512 }, "up to 512 context · 2.0 GB"],
    [{ state: "ready" }, ""],
  ])("row %j reads %j", (wire, text) => {
    expect(modelRowDetails(decodeRuntimeModelRow({ name: "m", ...wire }))).toBe(text);
  });

  it.each([
    [{ phase: "pulling", percent: 22.4, completedBytes: 2e9, totalBytes: 9e9 }, "22% · 2.0 GB of 9.0 GB"],
    [{ phase: "pulling", status: "pulling manifest" }, "pulling manifest"],
    [{ phase: "pulling" }, "starting…"],
    [{ phase: "cancelled" }, "cancelled"],
    [{ phase: "failed", error: "no space" }, ""],
  ])("pull %j reads %j", (wire, text) => {
    expect(pullProgressText(decodeModelPull({ model: "m", ...wire }))).toBe(text);
  });

  it("hides succeeded pulls and the downloading rows of shown pulls only", () => {
    const runtime = provider({
      pulls: [{ model: "a", phase: "pulling" }, { model: "b", phase: "succeeded" }],
      modelRows: [{ name: "a", state: "downloading" }, { name: "b", state: "downloading" }, { name: "c" }],
    });
    const { pulls, rows } = visiblePullsAndRows(runtime);
    expect(pulls.map((p) => p.model)).toEqual(["a"]);
    expect(rows.map((r) => r.name)).toEqual(["b", "c"]);
  });
});
