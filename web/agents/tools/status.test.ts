import { describe, expect, it } from "vitest";
import { decodeToolServer } from "@/core/records/toolServers";
import { launchText, serverStatus, serverSummary } from "./status";

const server = (fields: Record<string, unknown>) => decodeToolServer({ installed: true, ...fields });

describe("a tool server's status", () => {
  it.each([
    { fields: { running: true, state: "failed" }, want: ["online", "Running"] },
    { fields: { state: "failed" }, want: ["amber", "Stopped after repeated failures"] },
    { fields: { state: "restarting" }, want: ["amber", "Restarting"] },
    { fields: { state: "stopped" }, want: ["amber", "Ready — starts when an agent uses it"] },
    { fields: { enabled: false, state: "failed" }, want: ["faint", "Off"] },
    { fields: { installed: false }, want: ["faint", "Not installed"] },
  ])("$want.1", ({ fields, want }) => {
    const status = serverStatus(server(fields));
    expect([status.colour, status.label]).toEqual(want);
  });

  it.each([
    { fields: { transport: { command: "npx", arguments: ["-y", "", "pkg"] } }, want: "npx -y pkg" },
    { fields: { transport: { type: "http", url: "https://x.test/mcp", command: "ignored" } }, want: "https://x.test/mcp" },
  ])("launches with $want", ({ fields, want }) => expect(launchText(server(fields).transport)).toBe(want));

  it.each([
    { fields: { listed: true, toolCount: 1, transport: { command: "a" } }, want: "Ready — starts when an agent uses it · 1 tool · a" },
    { fields: { listed: true, toolCount: 0, running: true }, want: "Running · 0 tools" },
    { fields: { listed: false, toolCount: 7, transport: { command: "b" } }, want: "Ready — starts when an agent uses it · b" },
  ])("summarises as $want", ({ fields, want }) => expect(serverSummary(server(fields))).toBe(want));
});
