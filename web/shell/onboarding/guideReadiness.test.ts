import { describe, expect, it } from "vitest";
import { decodeProvider } from "@/core/records/runtimes";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { decodeStatusAnswer } from "@/core/records/status";
import {
  canStartSession,
  computerName,
  hosts,
  listedRuntimes,
  parsePort,
  portDigits,
  publishedText,
  runtimeLine,
  sessionsReachable,
} from "./guideReadiness";

const device = (fields: Record<string, unknown>) => ({ node: "n", supported: true, enabled: true, online: true, remoteAvailable: true, ...fields });
const sessions = (enabled: boolean, devices: Record<string, unknown>[]) => decodeSessionsAnswer({ policy: { enabled }, devices });

describe("who this computer is", () => {
  it.each([
    [{ hostname: "atlas.local" }, "atlas"],
    [{ hostname: ".local" }, "this computer"],
    [{ hostname: "" }, "this computer"],
    [{ hostname: "local.atlas" }, "local.atlas"],
  ])("%j is called %s", (status, name) => {
    expect(computerName(decodeStatusAnswer(status))).toBe(name);
  });

  it("is a host unless its role is client, also without a status", () => {
    expect([hosts(null), hosts(decodeStatusAnswer({ role: "both" })), hosts(decodeStatusAnswer({ role: "client" }))]).toEqual([true, true, false]);
  });
});

describe("guide readiness", () => {
  it.each([
    { name: "host: this device takes sessions", host: true, answer: sessions(true, [device({ thisDevice: true })]), canStart: true, reachable: true },
    { name: "host: this device offline", host: true, answer: sessions(true, [device({ thisDevice: true, online: false })]), canStart: false, reachable: true },
    { name: "host: only another device takes them", host: true, answer: sessions(true, [device({})]), canStart: false, reachable: true },
    { name: "host: sessions off", host: true, answer: sessions(false, [device({ thisDevice: true })]), canStart: true, reachable: false },
    { name: "host: not reachable from elsewhere", host: true, answer: sessions(true, [device({ thisDevice: true, remoteAvailable: false })]), canStart: true, reachable: false },
    { name: "client: any device that takes sessions", host: false, answer: sessions(false, [device({ enabled: false }), device({ node: "m" })]), canStart: true, reachable: false },
    { name: "client: none does", host: false, answer: sessions(false, [device({ supported: false })]), canStart: false, reachable: false },
    { name: "nothing loaded", host: true, answer: null, canStart: false, reachable: false },
  ])("$name", ({ host, answer, canStart, reachable }) => {
    expect(canStartSession(host, answer)).toBe(canStart);
    expect(sessionsReachable(answer)).toBe(reachable);
  });
});

describe("runtimes", () => {
  const runtime = (fields: Record<string, unknown>) => decodeProvider({ class: "inference", ...fields });

  it("lists installed first, then recommended, then by name, without custom or other classes", () => {
    const listed = listedRuntimes([
      runtime({ name: "b", displayName: "Beta", standing: "pushed" }),
      runtime({ name: "a", displayName: "Alpha", installed: true, standing: "supported" }),
      runtime({ name: "c", displayName: "Gamma", standing: "supported" }),
      runtime({ name: "d", displayName: "Delta", standing: "pushed" }),
      runtime({ name: "x", displayName: "Custom", custom: true, installed: true }),
      runtime({ name: "y", displayName: "Images", class: "studio", installed: true }),
    ]);
    expect(listed.map((r) => r.name)).toEqual(["a", "b", "d", "c"]);
  });

  it.each([
    [{ installed: true, reachable: true, models: ["m"] }, "1 model"],
    [{ installed: true, reachable: true, models: ["m", "n"] }, "2 models"],
    [{ installed: true, reachable: false }, "installed · not running"],
    [{ standing: "pushed" }, "recommended · not installed"],
    [{}, "not installed"],
  ])("%j reads %s", (fields, line) => {
    expect(runtimeLine(runtime(fields))).toBe(line);
  });
});

describe("ports", () => {
  it.each([
    ["80a80", "8080", 8080],
    ["3000", "3000", 3000],
    ["0", "0", null],
    ["65535", "65535", 65535],
    ["65536", "65536", null],
    ["123456", "123456", null],
    ["", "", null],
    ["-1", "1", 1],
  ])("typing %s keeps %s, which publishes %s", (typed, kept, port) => {
    expect(portDigits(typed)).toBe(kept);
    expect(parsePort(portDigits(typed))).toBe(port);
  });

  it("names published ports by label, or port", () => {
    expect(publishedText([{ port: 3000, label: "web" }, { port: 8080, label: "" }])).toBe("web :3000, port :8080");
  });
});
