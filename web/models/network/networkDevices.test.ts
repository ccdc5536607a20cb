import { describe, expect, it } from "vitest";
import { decodeGatewayModel } from "@/core/records/gateway";
import { decodeCapability, decodeFleetNode } from "@/core/records/status";
import { deviceKindFromHostname, lastSeenText, networkDevices, offlineText, servingEntries } from "./networkDevices";

const NOW = Date.parse("2025-05-01T12:00:00Z");
const ago = (minutes: number) => new Date(NOW - minutes * 60_000).toISOString();

describe("deviceKindFromHostname", () => {
  it.each([
    ["nas-box", "server"],
    ["my-mbp", "laptop"],
    ["MBA-2", "laptop"],
    ["mbpro", "desktop"],
    ["pixel-7", "phone"],
    ["Ada's iPhone", "phone"],
    ["workstation", "desktop"],
    ["raspberry", "server"],
    ["garden-pi", "server"],
    ["pinecone", "desktop"],
    ["jonas-pc", "server"],
    ["thinkpad-x1", "laptop"],
    ["node-3", "server"],
  ])("%s is a %s", (hostname, kind) => {
    expect(deviceKindFromHostname(hostname)).toBe(kind);
  });
});

describe("lastSeenText and offlineText", () => {
  it.each([
    [0.4, "just now"],
    [1, "1 min ago"],
    [59, "59 min ago"],
    [60, "1 h ago"],
    [90, "2 h ago"],
    [23 * 60, "23 h ago"],
    [24 * 60, "1 day ago"],
    [36 * 60, "2 days ago"],
    [-5, "just now"],
  ])("%f minutes ago reads %s", (minutes, text) => {
    expect(lastSeenText(ago(minutes), NOW)).toBe(text);
  });

  it.each([
    [{ lastSeen: ago(5) }, "offline · last seen 5 min ago"],
    [{ lastSeen: "yesterday-ish" }, "offline"],
    [{ lastSeen: "" }, "offline"],
    [{}, "offline"],
  ])("%j reads %s", (node, text) => {
    expect(offlineText(node, NOW)).toBe(text);
  });
});

const node = (hostname: string, extra: Record<string, unknown> = {}) => decodeFleetNode({ hostname, online: true, ...extra });
const capability = (node: string, identifier: string, state?: string) =>
  decodeCapability({ node, identifier, kind: "CAPABILITY_KIND_CHAT", ...(state ? { state } : {}) });
const row = (node: string, name: string, model: string, extra: Record<string, unknown> = {}) =>
  decodeGatewayModel({ node, name, model, runtimeDisplayName: "Ollama", modality: "chat", ...extra });

describe("serving entries", () => {
  it("counts a model that is both a capability and a directory row once, and never a cloud row", () => {
    const entries = servingEntries(
      "desk",
      [capability("desk", "library/qwen3:8b"), capability("desk", "kokoro", "installed"), capability("other", "x")],
      [
        row("desk", "desk/qwen3", "library/qwen3:8b"),
        row("desk", "desk/gemma", "gemma3:4b"),
        row("desk", "desk/claude", "claude", { cloud: true }),
        row("desk", "desk/idle", "idle", { state: "installed" }),
      ],
    );
    expect(entries.map(({ key, label, runtime }) => ({ key, label, runtime }))).toEqual([
      { key: "library/qwen3:8b", label: "qwen3:8b", runtime: "" },
      { key: "desk/gemma", label: "gemma3:4b", runtime: "Ollama" },
    ]);
    expect(entries[0]!.capability?.identifier).toBe("library/qwen3:8b");
    expect(entries[1]!.capability).toBeNull();
  });

  it("sorts this device first, then online ones, then by name, with groups and serving texts", () => {
    const devices = networkDevices(
      [node("zeta"), node("alpha", { online: false }), node("beta", { badge: "Shared" }), node("me", { thisDevice: true, online: false })],
      [capability("zeta", "a"), capability("zeta", "b"), capability("beta", "org/c")],
      [],
    );
    expect(devices.map((d) => [d.node.hostname, d.group, d.serving])).toEqual([
      ["me", "Mine", ""],
      ["beta", "Shared", "c"],
      ["zeta", "Mine", "2 models"],
      ["alpha", "Mine", ""],
    ]);
  });
});
