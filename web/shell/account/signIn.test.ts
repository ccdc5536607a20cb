import { describe, expect, it } from "vitest";
import { decodeLoginState } from "@/core/records/status";
import { signInInProgress } from "./signIn";

describe("a sign-in in progress", () => {
  it.each([
    ["", false],
    ["failed", false],
    ["ready", false],
    ["waiting", true],
    ["pending", true],
    ["a phase this page does not know", true],
  ])("phase %j: %s", (phase, inProgress) => {
    expect(signInInProgress(decodeLoginState({ phase }))).toBe(inProgress);
  });
});
