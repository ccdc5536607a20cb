import { describe, expect, it } from "vitest";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { keptAnswer } from "@/core/store/sessions/sessionsSlice";
import type { SessionGrouping } from "@/core/store/sessions/sessionsTypes";
import { groupSessions, type SessionGroup } from "./grouping";
import { regroupSessions } from "./regroup";

type Raw = Record<string, unknown>;
const at = (minute: number) => `2025-05-01T09:${String(minute).padStart(2, "0")}:00Z`;
const rawDevices = (): Raw[] => [
  {
    node: "local",
    thisDevice: true,
    online: true,
    projects: [{ name: "site", path: "/code/site", remote: "" }],
    sessions: [
      { identifier: "a", state: "running", workspace: "/code/site", startedAt: at(1), title: "A" },
      { identifier: "b", state: "running", workspace: "/code/site", startedAt: at(2), parentIdentifier: "a", label: "helper" },
      { identifier: "c", state: "killed", workspace: "/code/other", startedAt: at(3) },
    ],
  },
  {
    node: "atlas",
    online: true,
    sessions: [
      { identifier: "d", state: "running", workspace: "/srv/x", startedAt: at(4) },
      { identifier: "e", state: "running", workspace: "/srv/y", startedAt: at(5) },
    ],
  },
];
const answerOf = (devices: Raw[]) => decodeSessionsAnswer({ devices });

/** The answer after one change to a copy of the devices. */
function changed(change: (devices: Raw[]) => void) {
  const devices = rawDevices();
  change(devices);
  return answerOf(devices);
}
const session = (devices: Raw[], d: number, s: number) => (devices[d]!.sessions as Raw[])[s]!;

// What the lists show of the groups: a kept entry may hold an older copy of its device's record,
// which agrees on everything the entry shows.
const shown = (groups: SessionGroup[]) =>
  groups.map((group) => ({
    ...group,
    device: group.device && { node: group.device.node, online: group.device.online, thisDevice: group.device.thisDevice },
    entries: group.entries.map((entry) => ({
      ...entry,
      device: { node: entry.device.node, thisDevice: entry.device.thisDevice, online: entry.device.online, canResume: entry.device.canResume },
    })),
  }));

// One change each, as the daemon's next answer brings it.
const changes: [string, (devices: Raw[]) => void][] = [
  ["a watcher joins", (devices) => (session(devices, 1, 0).attachedClients = 2)],
  ["a sub-agent starts working", (devices) => (session(devices, 0, 1).working = true)],
  ["a session starts waiting", (devices) => (session(devices, 1, 0).awaitingPermission = true)],
  ["a session ends", (devices) => (session(devices, 0, 0).state = "killed")],
  ["a session moves to another folder", (devices) => (session(devices, 0, 2).workspace = "/code/site/docs")],
  ["a session gets a parent", (devices) => (session(devices, 1, 1).parentIdentifier = "d")],
  ["a session is forgotten", (devices) => (devices[0]!.sessions as Raw[]).splice(2, 1)],
  ["a device goes offline", (devices) => (devices[1]!.online = false)],
  ["a project is added", (devices) => ((devices[1]!.projects as Raw[]) = [{ name: "x", path: "/srv/x", remote: "" }])],
  ["a device's session needs the user", (devices) => (session(devices, 1, 1).awaitingInput = true)],
  ["a session names the other device as its own", (devices) => Object.assign(session(devices, 1, 0), { node: "local", parentIdentifier: "a" })],
  ["a second device takes the same name", (devices) => (devices[1]!.node = "local")],
];

describe("regroupSessions", () => {
  it.each(changes)("groups as from scratch when %s, keeping every entry that shows the same", (_, change) => {
    for (const [grouping, kept] of [["device", false], ["project", false], ["device", true], ["project", true]] as [SessionGrouping, boolean][]) {
      const before = answerOf(rawDevices());
      const previous = { answer: before, grouping, groups: groupSessions(before, grouping) };
      // As the store holds it: every record that stayed the same is the previous answer's object.
      const after = kept ? keptAnswer(before, changed(change)) : changed(change);
      const groups = regroupSessions(previous, after, grouping);
      expect(shown(groups)).toEqual(shown(groupSessions(after, grouping)));
      const old = new Map(previous.groups.flatMap((g) => g.entries).map((e) => [e.session.identifier, e]));
      for (const entry of groups.flatMap((g) => g.entries)) {
        const was = old.get(entry.session.identifier);
        const same = was !== undefined && JSON.stringify(shown([{ key: "", label: "", entries: [was] }])) === JSON.stringify(shown([{ key: "", label: "", entries: [entry] }]));
        expect(entry === was, `${grouping}${kept ? ", kept records" : ""}: ${entry.session.identifier}`).toBe(same);
      }
    }
  });

  it("returns the very same groups for an answer that changes nothing shown", () => {
    const before = answerOf(rawDevices());
    const groups = groupSessions(before, "device");
    expect(regroupSessions({ answer: before, grouping: "device", groups }, answerOf(rawDevices()), "device")).toBe(groups);
  });

  it("keeps the groups whose entries did not change, and builds the one that did anew", () => {
    const before = answerOf(rawDevices());
    const groups = groupSessions(before, "device");
    const next = regroupSessions({ answer: before, grouping: "device", groups }, changed((devices) => (session(devices, 1, 1).attachedClients = 1)), "device");
    expect(next[0]).toBe(groups[0]);
    expect(next[1]).not.toBe(groups[1]);
    // The newer session of atlas comes first.
    expect(next[1]!.entries.map((e) => [e.session.identifier, e.session.attachedClients])).toEqual([["e", 1], ["d", 0]]);
    expect(next[1]!.entries[1]).toBe(groups[1]!.entries[1]);
  });

  it("groups afresh when the grouping changes or there was no answer before", () => {
    const answer = answerOf(rawDevices());
    const byDevice = groupSessions(answer, "device");
    expect(shown(regroupSessions({ answer, grouping: "device", groups: byDevice }, answer, "project"))).toEqual(shown(groupSessions(answer, "project")));
    expect(regroupSessions({ answer: null, grouping: "device", groups: [] }, answer, "device")).toEqual(byDevice);
    expect(regroupSessions({ answer, grouping: "device", groups: byDevice }, null, "device")).toEqual([]);
  });
});
