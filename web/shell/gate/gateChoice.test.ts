import { describe, expect, it } from "vitest";
import { decodeLoginState, decodeStatusAnswer } from "@/core/records/status";
import { gateChoice, veilShown } from "./gateChoice";

const status = (fields: Record<string, unknown>) => decodeStatusAnswer({ hostname: "desk", ...fields });
const base = {
  agentReachable: true,
  status: status({ enrolled: true, accountName: "ada" }),
  login: decodeLoginState({}),
  setupGuideActive: false,
  continueWithoutAccount: false,
};

describe("the root gate's choice", () => {
  it.each([
    ["an unreachable daemon wins even over a loaded status", { agentReachable: false }, "unreachable"],
    ["no status yet", { status: null }, "connecting"],
    ["not enrolled, not signed in", { status: status({ enrolled: false }) }, "signIn"],
    ["not enrolled, sign-in still waiting", { status: status({ enrolled: false }), login: decodeLoginState({ phase: "waiting" }) }, "signIn"],
    ["not enrolled, signed in", { status: status({ enrolled: false }), login: decodeLoginState({ phase: "ready" }) }, "onboarding"],
    ["enrolled with the set-up guide open", { setupGuideActive: true, status: status({ enrolled: true }) }, "setupGuide"],
    ["enrolled without an account", { status: status({ enrolled: true, accountName: "" }) }, "accountStep"],
    ["enrolled without an account, chosen to go on", { status: status({ enrolled: true }), continueWithoutAccount: true }, "main"],
    ["enrolled with an account", {}, "main"],
  ])("%s", (_name, change, choice) => {
    expect(gateChoice({ ...base, ...change })).toBe(choice);
  });

  it("shows the veil only while the daemon counts as reachable and no status has come", () => {
    expect(veilShown({ agentReachable: true, status: null })).toBe(true);
    expect(veilShown({ agentReachable: false, status: null })).toBe(false);
    expect(veilShown({ agentReachable: true, status: base.status })).toBe(false);
  });
});
