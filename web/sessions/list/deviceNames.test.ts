import { describe, expect, it } from "vitest";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { deviceNames } from "./deviceNames";

const answer = (thisNode: string) =>
  decodeSessionsAnswer({ devices: [{ node: thisNode, thisDevice: true }, { node: "atlas" }] });

describe("this device's names", () => {
  it.each([
    // listed as, host name, reference, canonical
    ["desk", "desk", "local", "desk"],
    ["desk", "", "local", "desk"],
    ["desk", "desk", "desk", "desk"],
    ["local", "desk", "desk", "local"],
    ["local", "desk", "local", "local"],
    ["local", "", "desk", "desk"],
    ["desk", "desk", "atlas", "atlas"],
  ])("listed as %s with host name %j: %s is %s", (listed, hostname, node, canonical) => {
    expect(deviceNames(answer(listed), hostname).canonical(node)).toBe(canonical);
  });

  it("with no list, local stays local and host names stay apart", () => {
    const names = deviceNames(null);
    expect(names.canonical("local")).toBe("local");
    expect(names.sameSession({ node: "local", identifier: "s" }, { node: "desk", identifier: "s" })).toBe(false);
  });

  it("compares references by session and device, whichever name each gives this device", () => {
    const names = deviceNames(answer("desk"), "desk.lan");
    const local = { node: "local", identifier: "s1" };
    expect(names.sameSession(local, { node: "desk", identifier: "s1" })).toBe(true);
    expect(names.sameSession(local, { node: "desk.lan", identifier: "s1" })).toBe(true);
    expect(names.sameSession(local, { node: "desk", identifier: "s2" })).toBe(false);
    expect(names.sameSession(local, { node: "atlas", identifier: "s1" })).toBe(false);
    expect(names.spellings("desk")).toEqual(["local", "desk", "desk.lan"]);
    expect(names.spellings("atlas")).toEqual(["atlas"]);
  });
});
