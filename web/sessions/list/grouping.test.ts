import { describe, expect, it } from "vitest";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { endedEntries, groupSessions, projectOfSession, sessionFamily } from "./grouping";

type Raw = Record<string, unknown>;
const answer = (...devices: Raw[]) => decodeSessionsAnswer({ devices });
const device = (node: string, sessions: Raw[], extra: Raw = {}) => ({ node, online: true, sessions, ...extra });
const at = (minute: number) => `2025-05-01T09:${String(minute).padStart(2, "0")}:00Z`;
const running = (identifier: string, minute: number, extra: Raw = {}) => ({ identifier, state: "running", startedAt: at(minute), ...extra });
const ended = (identifier: string, minute: number, extra: Raw = {}) => ({ identifier, state: "killed", startedAt: at(minute), ...extra });

const order = (groups: ReturnType<typeof groupSessions>) =>
  groups.map((g) => `${g.label}: ${g.entries.map((e) => (e.subagent ? `>${e.session.identifier}` : e.session.identifier)).join(" ")}`);

describe("projectOfSession", () => {
  const projects = [
    { name: "site", path: "/code/site", remote: "git@x:ada/site.git" },
    { name: "docs", path: "/code/site/docs", remote: "" },
    { name: "win", path: "C:\\work\\app", remote: "" },
  ];
  it.each([
    ["/code/site", "git@x:ada/site.git", "site"],
    ["/code/site/docs/api/", "name:docs", "docs"],
    ["/code/site-old", "name:site-old", "site-old"],
    ["C:\\work\\app\\src", "name:win", "win"],
    ["/", "name:", "Home folder"],
    ["", "name:", "Home folder"],
  ])("%s → %s (%s)", (workspace, key, name) => {
    expect(projectOfSession(decodeSessionsAnswer({ devices: [{ projects }] }).devices[0]!, { workspace })).toEqual({ key, name });
  });
});

describe("groupSessions", () => {
  it("gives no group without an answer", () => {
    expect(groupSessions(null, "device")).toEqual([]);
  });

  it("puts this device first by device, then the others by label, but a group that needs you before it", () => {
    const here = device("local", [running("h1", 1)], { thisDevice: true });
    const calm = answer(device("zeta", [running("z1", 1)]), here, device("alpha", [running("a1", 1)]));
    expect(groupSessions(calm, "device").map((g) => g.label)).toEqual(["This device", "alpha", "zeta"]);
    const needy = answer(device("zeta", [running("z1", 1, { awaitingInput: true })]), here, device("alpha", [running("a1", 1)]));
    expect(groupSessions(needy, "device").map((g) => g.label)).toEqual(["zeta", "This device", "alpha"]);
  });

  it("groups by project across devices by shared remote and folder name, newest group first", () => {
    const project = { name: "site", path: "/w/site", remote: "git@x:ada/site.git" };
    const groups = groupSessions(
      answer(
        device("desk", [running("d1", 1, { workspace: "/w/site/src" }), running("d2", 5, { workspace: "/home/ada" })], { projects: [project] }),
        device("atlas", [running("a1", 3, { workspace: "/srv/clone" }), running("a2", 2, { workspace: "/" })], {
          projects: [{ ...project, name: "site-clone", path: "/srv/clone" }],
        }),
      ),
      "project",
    );
    expect(order(groups)).toEqual(["ada: d2", "site: a1 d1", "Home folder: a2"]);
    expect(groups[1]!.entries.map((e) => e.deviceName)).toEqual(["atlas", "desk"]);
  });

  it("sorts a family that needs you first, running before ended, newest first, and nests sub-agents oldest first", () => {
    const groups = groupSessions(
      answer(
        device("desk", [
          running("new", 9),
          ended("main", 1),
          running("sub-late", 7, { parentIdentifier: "main" }),
          running("sub-early", 3, { parentIdentifier: "main", awaitingPermission: true }),
          ended("old", 2),
          running("bad-date", 0, { startedAt: "yesterday-ish" }),
          running("orphan", 8, { parentIdentifier: "gone" }),
          running("grandchild", 4, { parentIdentifier: "sub-early" }),
        ]),
      ),
      "device",
    );
    expect(order(groups)).toEqual(["desk: main >sub-early >grandchild >sub-late new orphan bad-date old"]);
    const main = groups[0]!.entries[0]!;
    expect(main.hasSubagents).toBe(true);
    expect(groups[0]!.entries.find((e) => e.session.identifier === "orphan")!.subagent).toBe(false);
  });

  it("keeps sessions that name each other as parents rather than dropping them", () => {
    const groups = groupSessions(answer(device("desk", [running("a", 1, { parentIdentifier: "b" }), running("b", 2, { parentIdentifier: "a" })])), "device");
    expect(groups[0]!.entries.map((e) => e.session.identifier).sort()).toEqual(["a", "b"]);
  });

  it("does not nest a sub-agent under a session of another device with the same identifier", () => {
    const groups = groupSessions(answer(device("desk", [running("m", 1)]), device("atlas", [running("s", 2, { parentIdentifier: "m" })])), "project");
    expect(groups.flatMap((g) => g.entries).every((e) => !e.subagent)).toBe(true);
  });

  it("lists ended sessions for clearing in group order", () => {
    const groups = groupSessions(answer(device("b", [ended("b1", 1), running("b2", 2)]), device("a", [ended("a1", 1)])), "device");
    expect(endedEntries(groups).map((e) => e.session.identifier)).toEqual(["a1", "b1"]);
  });
});

describe("sessionFamily", () => {
  const family = answer(
    device("desk", [
      running("main", 1),
      running("late", 5, { parentIdentifier: "main" }),
      running("early", 2, { parentIdentifier: "main" }),
      ended("done", 3, { parentIdentifier: "main" }),
      running("other", 1),
    ]),
  );
  const ids = (node: string, id: string) => sessionFamily(family, node, id).map((s) => s.identifier);
  it.each([
    ["main", ["main", "early", "late"]],
    ["late", ["main", "early", "late"]],
    ["done", ["main", "early", "done", "late"]],
    ["other", ["other"]],
    ["missing", []],
  ])("for %s", (id, expected) => expect(ids("desk", id)).toEqual(expected));
  it("is empty on an unknown device", () => expect(ids("nowhere", "main")).toEqual([]));
});
