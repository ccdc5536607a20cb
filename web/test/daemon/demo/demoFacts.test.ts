// The demo's facts hold together: its moments are recent, every studio kind can make something,
// the chat answer arrives in many pieces, the terminal's lines end as a terminal ends them, and
// what one screen says agrees with what another shows.
import { describe, expect, it } from "vitest";
import { initialFixtures } from "../fixtures/index";
import { initialState } from "../state";
import { toolServerState } from "../toolServers";
import { applyDemo, DEMO_HOST, demoFixtures, moveMoments } from "./demoFacts";
import { TERMINAL_OUTPUT } from "./transcripts";

const NOW = Date.parse("2027-03-04T12:00:00Z");
const HOUR = 3_600_000;

/** Every ISO moment in a value, wherever it sits. */
function moments(value: unknown): number[] {
  if (typeof value === "string") return /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z$/.test(value) ? [Date.parse(value)] : [];
  if (value instanceof Map) return [...value.values()].flatMap(moments);
  if (Array.isArray(value)) return value.flatMap(moments);
  if (value !== null && typeof value === "object") return Object.values(value).flatMap(moments);
  return [];
}

describe("the demo's facts", () => {
  it("moves every moment by the same amount, texts and Unix numbers alike, and leaves the rest", () => {
    const cases: [unknown, unknown][] = [
      ["2025-05-01T09:00:00Z", "2025-05-02T09:00:00.000Z"],
      ["2025-05-01T09:00:00.250Z", "2025-05-02T09:00:00.250Z"],
      ["2025-05-01", "2025-05-01"],
      ["not a moment", "not a moment"],
      [{ modifiedUnix: 1_000 }, { modifiedUnix: 1_000 + 86_400 }],
      [{ atUnixMilliseconds: 5 }, { atUnixMilliseconds: 5 + 86_400_000 }],
      [{ sizeBytes: 48_213, modifiedUnix: 0 }, { sizeBytes: 48_213, modifiedUnix: 0 }],
      [new Map([["a", { endedAt: "2025-04-30T17:00:00Z" }]]), new Map([["a", { endedAt: "2025-05-01T17:00:00.000Z" }]])],
      [[{ lastSeen: "2025-05-01T09:14:00Z" }], [{ lastSeen: "2025-05-02T09:14:00.000Z" }]],
    ];
    for (const [input, moved] of cases) expect(moveMoments(input, 24 * HOUR)).toEqual(moved);
  });

  it("dates nothing in the future and nothing more than a few weeks old", () => {
    const all = moments(demoFixtures(NOW));
    expect(all.length).toBeGreaterThan(10);
    expect(Math.max(...all)).toBeLessThanOrEqual(NOW);
    expect(Math.max(...all)).toBeGreaterThan(NOW - HOUR);
    expect(Math.min(...all)).toBeGreaterThan(NOW - 120 * 24 * HOUR);
    // The fixtures themselves keep their fixed dates for the tests.
    expect(Math.max(...moments(initialFixtures(DEMO_HOST)))).toBeLessThan(Date.parse("2026-01-01T00:00:00Z"));
  });

  it("counts the requests of the online devices' latest days, ending today", () => {
    const fixtures = demoFixtures(NOW);
    const days = Object.fromEntries([...fixtures.devices.values()].filter((d) => d.node.online).map((d) => [d.node.hostname, d.telemetry.usage.map((u) => u.day)]));
    expect(days).toEqual({
      [DEMO_HOST]: ["2027-02-26", "2027-02-27", "2027-02-28", "2027-03-01", "2027-03-02", "2027-03-03", "2027-03-04"],
      studio: ["2027-03-02", "2027-03-03", "2027-03-04"],
    });
  });

  it("serves a model of every kind a studio screen makes, on an online device", () => {
    const fixtures = demoFixtures(NOW);
    const online = new Set([...fixtures.devices.values()].filter((d) => d.node.online).map((d) => d.node.hostname));
    for (const modality of ["image", "video", "3d", "music", "voice", "speechToText"]) {
      const serving = fixtures.capabilities.filter((c) => c.modality === modality && c.state === "serving" && online.has(c.node));
      expect(serving, modality).not.toHaveLength(0);
    }
  });

  it("streams a chat answer of many words with a visible pause between them", () => {
    const { chatAnswer } = demoFixtures(NOW);
    expect(chatAnswer.text?.split(" ").length).toBeGreaterThan(20);
    expect(chatAnswer.pauseMs).toBeGreaterThanOrEqual(40);
    expect(initialFixtures(DEMO_HOST).chatAnswer).toEqual({ text: null, pauseMs: 15 });
  });

  it("ends the terminal's lines with CR LF", () => {
    expect(TERMINAL_OUTPUT.split("\r\n").length).toBeGreaterThan(3);
    expect(TERMINAL_OUTPUT.replaceAll("\r\n", "")).not.toMatch(/[\r\n]/);
  });

  it("names in the relay banner a device that is there and online, and waits for no runtime that runs", () => {
    const state = initialState();
    applyDemo(state, NOW);
    const relayed = (state.fixtures.relayUsage.paths ?? []).filter((p) => p.path === "relayed");
    expect(relayed).not.toHaveLength(0);
    for (const path of relayed) expect(state.fixtures.devices.get(path.hostname)?.node.online, path.hostname).toBe(true);
    const running = (state.fixtures.providers.get(DEMO_HOST) ?? []).filter((p) => p.reachable).map((p) => p.name);
    const waiting = toolServerState(state.fixtures).servers.filter((s) => running.includes(s.requiresRuntime) && !s.runtimeReady);
    expect(running).not.toHaveLength(0);
    expect(waiting).toEqual([]);
    expect(state.status).toMatchObject({ hostname: DEMO_HOST, enrolled: true, accountName: "ada" });
  });
});
