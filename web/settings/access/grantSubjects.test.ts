import { describe, expect, it } from "vitest";
import type { AccessDevice, AccessSpace } from "@/core/records/access";
import { grantChange, grantDetails, grantSubjectName, subjectOptions } from "./grantSubjects";

process.env.TZ = "Europe/Berlin";

const space = (spaceId: string, name: string, mayShare: boolean, members: [string, string, AccessSpace["role"]][]): AccessSpace => ({
  spaceId,
  name,
  role: "member",
  rules: { defaultPreset: "user", membersMayShare: mayShare },
  members: members.map(([userId, memberName, role]) => ({ userId, name: memberName, role })),
});
const spaces = [
  space("acme", "Acme", true, [["u1", "Ana", "admin"], ["u2", "Bo", "member"]]),
  space("lab", "Lab", false, [["u1", "Ana B.", "member"], ["u3", "", "member"]]),
];
const personal: AccessDevice = { nodeId: "n1", name: "laptop", personal: true, grants: [] };
const machine: AccessDevice = { nodeId: "n2", name: "build", personal: false, spaceId: "acme", spaceName: "Acme", grants: [] };

describe("subjectOptions", () => {
  it("a personal device offers each person once, by the last name seen, then the spaces that allow sharing", () => {
    expect(subjectOptions(personal, spaces)).toEqual([
      { value: "person:u1", label: "Ana B." },
      { value: "person:u2", label: "Bo" },
      { value: "person:u3", label: "" },
      { value: "space:acme", label: "Everyone in Acme" },
    ]);
  });

  it("a space machine offers its space, then the space's plain members only", () => {
    expect(subjectOptions(machine, spaces)).toEqual([
      { value: "space:acme", label: "Everyone in Acme" },
      { value: "person:u2", label: "Bo" },
    ]);
    expect(subjectOptions({ ...machine, spaceId: "lab", spaceName: "Lab" }, [space("lab", "Lab", false, [["u1", "Ana", "admin"]])])).toEqual([
      { value: "space:lab", label: "Everyone in Lab" },
    ]);
  });

  it("a personal device without spaces offers nobody", () => {
    expect(subjectOptions(personal, [])).toEqual([]);
  });
});

describe("grantSubjectName", () => {
  it.each([
    ["space", "acme", "Everyone in Acme"],
    ["space", "gone", "Everyone in a space"],
    ["person", "u1", "Ana"],
    ["person", "u3", "someone"],
    ["person", "nobody", "someone"],
  ])("%s %s reads %j", (kind, id, name) => expect(grantSubjectName(kind, id, spaces)).toBe(name));
});

describe("grantChange", () => {
  const form = { subject: "person:u2", preset: "operator" as const, folder: "", expiry: "" };
  it.each([
    ["a preset without an end", form, { subject: { kind: "person", id: "u2" }, preset: "operator", expiresAt: null }],
    [
      "a folder instead of the preset",
      { ...form, folder: "  ~/shared  " },
      { subject: { kind: "person", id: "u2" }, permissions: ["storage.read", "storage.write"], resource: { kind: "folder", name: "~/shared" }, expiresAt: null },
    ],
    ["a local end written in UTC", { ...form, expiry: "2026-12-24T18:00" }, { preset: "operator", expiresAt: "2026-12-24T17:00:00.000Z" }],
    ["an identifier holding ':' kept whole", { ...form, subject: "person:org:team:42" }, { subject: { kind: "person", id: "org:team:42" } }],
  ])("%s", (_, filled, expected) => {
    const body = grantChange("n1", filled);
    expect(body).toMatchObject({ action: "grant", nodeId: "n1", ...expected });
    if (filled.folder.trim() !== "") expect(body).not.toHaveProperty("preset");
  });

  it("sends nothing without a subject", () => expect(grantChange("n1", { ...form, subject: "" })).toBeNull());
});

describe("grantDetails", () => {
  const grant = { id: "g", subjectKind: "person" as const, subjectId: "u1", permissions: ["models.use", "chat"], resource: null, expiresAt: null };
  it.each([
    ["permissions without an end", grant, "models.use, chat"],
    ["a folder instead of permissions", { ...grant, resource: { kind: "folder", name: "~/x" } }, "folder ~/x"],
    ["an end that is no date shows no until", { ...grant, expiresAt: "soon" }, "models.use, chat"],
    ["an end in local time", { ...grant, expiresAt: "2026-12-24T17:00:00Z" }, `models.use, chat · until ${new Date("2026-12-24T17:00:00Z").toLocaleString()}`],
  ])("%s", (_, entry, text) => expect(grantDetails(entry)).toBe(text));
});
