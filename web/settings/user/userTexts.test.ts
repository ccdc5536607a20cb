import { describe, expect, it } from "vitest";
import { decodeRelayUsage } from "@/core/records/reporting";
import { decodeNodeUpdate } from "@/core/records/status";
import { daemonUpdateLine, relayAside, relayCardSize, relayExplanation, relayHeadline, updatePhaseText } from "./userTexts";

describe("relay figures", () => {
  it.each([
    [0, "0.0 MB"],
    [1_234_567, "1.2 MB"],
    [999_949_999, "999.9 MB"],
    [999_950_000, "1.00 GB"],
    [999_999_999, "1.00 GB"],
    [1_000_000_000, "1.00 GB"],
    [1_500_000_000, "1.50 GB"],
  ])("%i bytes read %j", (bytes, text) => expect(relayCardSize(bytes)).toBe(text));

  it("the space's usage heads the card, with this machine's share beside it", () => {
    const usage = decodeRelayUsage({ bytes: 1_500_000_000, spaceBytes: 2_000_000_000, allowanceBytes: 0, peers: 3, peersOnRelayNow: 1 });
    expect(relayHeadline(usage)).toBe("2.00 GB");
    expect(relayAside(usage)).toBe("used this month · 1.50 GB by this machine");
  });

  it.each([
    [{ bytes: 0 }, "none", "used this month"],
    [{ bytes: 5_000_000, spaceBytes: 5_000_000, allowanceBytes: 10_000_000_000 }, "5.0 MB", "of 10.00 GB used this month"],
    [{ bytes: "lots", allowanceBytes: -3 }, "none", "used this month"],
  ])("%j: %j, %j", (answer, headline, aside) => {
    const usage = decodeRelayUsage(answer);
    expect(relayHeadline(usage)).toBe(headline);
    expect(relayAside(usage)).toBe(aside);
  });

  it.each([
    [{ state: "over", peersOnRelayNow: 2, peers: 4 }, "The allowance is spent"],
    [{ state: "ok", peersOnRelayNow: 0, peers: 4 }, "Every reachable device is reached directly right now"],
    [{ state: "ok", peersOnRelayNow: 2, peers: 4 }, "2 of 4 devices are on a relay right now; only their traffic counts."],
  ])("%j explains itself", (answer, start) => {
    const text = relayExplanation(decodeRelayUsage(answer));
    expect(text.startsWith(start)).toBe(true);
    expect(text.endsWith("never a prompt, a result, or anything about a single request.")).toBe(true);
  });
});

describe("updatePhaseText", () => {
  it.each([
    [{ phase: "checking" }, "checking for a newer version…"],
    [{ phase: "current" }, "this is the newest published version"],
    [{ phase: "available", version: "1.5.0" }, "version 1.5.0 is available"],
    [{ phase: "downloading", version: "1.5.0", percent: 42 }, "downloading version 1.5.0 — 42%"],
    [{ phase: "ready", version: "1.5.0" }, "version 1.5.0 is ready — restart to run it"],
    [{ phase: "unsigned" }, "this build carries no updater key, so it cannot check for newer versions — a local or unsigned build"],
    [{ phase: "unreachable", reason: "x" }, "could not reach the update feed — offline, or the feed is down; the check runs again on demand"],
    [{ phase: "signature", reason: "x" }, "the update feed answered, but the bundle's signature did not verify — not installed"],
    [{ phase: "failed", reason: "disk full" }, "the update check failed: disk full"],
  ] as const)("%j", (state, text) => expect(updatePhaseText(state)).toBe(text));

  it("names the download page without its scheme for a package-managed copy", () => {
    expect(updatePhaseText({ phase: "manual" })).toBe(
      "this copy belongs to the package manager — `sudo apt upgrade` updates it once the Tesselyn apt source is added (tesselyn.example/download); otherwise download the new package there",
    );
  });
});

describe("daemonUpdateLine", () => {
  it.each([
    [{ current: "1.4.0", latest: "1.5.0" }, "daemon 1.4.0 · published 1.5.0 · updates itself"],
    [{ current: "1.4.0", latest: "1.5.0", minimum: "1.3.0", managedBy: "apt" }, "daemon 1.4.0 · published 1.5.0 · fleet minimum 1.3.0 · updated by apt"],
    [{ current: "1.4.0", latest: "" }, null],
  ])("%j", (update, line) => expect(daemonUpdateLine(decodeNodeUpdate(update))).toBe(line));
  it("no record, no line", () => expect(daemonUpdateLine(null)).toBeNull());
});
