import { describe, expect, it } from "vitest";
import { classifyUpdateFailure, failureText, NO_UPDATER_KEY, updateReport, type UpdateState } from "./updateState";

describe("updater failures", () => {
  it.each([
    ["error sending request for url (https://u.example/updater.json)", "unreachable"],
    ["DNS lookup failed", "unreachable"],
    ["operation timed out", "unreachable"],
    ["Failed to fetch", "unreachable"],
    ["minisign: the network copy does not verify", "signature"],
    ["The PUBKEY is not valid base64", "signature"],
    ["no public key", "signature"],
    ["the AppImage could not be replaced: permission denied", "failed"],
    ["", "failed"],
  ])("%j is %s", (text, phase) => {
    expect(classifyUpdateFailure(text)).toEqual({ phase, reason: text });
  });

  it.each([
    [new TypeError("Failed to fetch"), "TypeError: Failed to fetch"],
    ["plain words", "plain words"],
    [42, "42"],
    [null, "null"],
  ])("%j reads %j", (failure, text) => {
    expect(failureText(failure)).toBe(text);
  });
});

describe("reports to the daemon", () => {
  it.each<[UpdateState, { phase: string; reason: string } | null]>([
    [{ phase: "checking" }, { phase: "checking", reason: "" }],
    [{ phase: "current" }, { phase: "current", reason: "" }],
    [{ phase: "available", version: "2.0.0" }, { phase: "downloading", reason: "" }],
    [{ phase: "downloading", version: "2.0.0", percent: 40 }, { phase: "downloading", reason: "" }],
    [{ phase: "ready", version: "2.0.0" }, { phase: "ready", reason: "" }],
    [{ phase: "unsigned" }, { phase: "failed", reason: NO_UPDATER_KEY }],
    [{ phase: "unreachable", reason: "dns" }, { phase: "failed", reason: "the update feed did not answer: dns" }],
    [{ phase: "signature", reason: "bad" }, { phase: "failed", reason: "the update's signature did not verify: bad" }],
    [{ phase: "failed", reason: "disk full" }, { phase: "failed", reason: "disk full" }],
    [{ phase: "manual" }, null],
  ])("%j reports %j", (state, report) => {
    expect(updateReport(state)).toEqual(report);
  });
});
