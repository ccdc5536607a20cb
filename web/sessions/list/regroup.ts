// A new sessions answer arrives for every change of any session, and rebuilds every record. The
// lists keep what did not change: the order is computed again only when something the order
// reads changed, and every entry and group that shows the same as before stays the same object,
// so the rows' memo checks are one comparison each and only changed rows re-render. A kept entry
// may hold an older copy of its device's record: it agrees on everything the entry shows.
import { sessionNeedsYou, type SessionDevice, type SessionsAnswer, type SessionSummary } from "@/core/records/sessions";
import type { SessionGrouping } from "@/core/store/sessions/sessionsTypes";
import { groupSessions, hereThenByLabel, sameEntry, SessionIndex, showsSame, type SessionEntry, type SessionGroup } from "./grouping";

export interface GroupedSessions {
  answer: SessionsAnswer | null;
  grouping: SessionGrouping;
  groups: SessionGroup[];
}

const sameProjects = (a: SessionDevice["projects"], b: SessionDevice["projects"]) =>
  a.length === b.length && a.every((p, i) => p.name === b[i]!.name && p.path === b[i]!.path && p.remote === b[i]!.remote);

const sameOrderFields = (a: SessionSummary, b: SessionSummary) =>
  a === b ||
  (a.identifier === b.identifier &&
    a.node === b.node &&
    a.parentIdentifier === b.parentIdentifier &&
    a.workspace === b.workspace &&
    a.state === b.state &&
    a.startedAt === b.startedAt &&
    sessionNeedsYou(a) === sessionNeedsYou(b));

/** Whether `groupSessions` would build the same groups in the same order from both answers. */
export function sameGroupingInputs(a: SessionsAnswer, b: SessionsAnswer): boolean {
  return (
    a.devices.length === b.devices.length &&
    a.devices.every((x, d) => {
      const y = b.devices[d]!;
      return (
        x === y ||
        (x.node === y.node &&
          x.thisDevice === y.thisDevice &&
          sameProjects(x.projects, y.projects) &&
          x.sessions.length === y.sessions.length &&
          x.sessions.every((session, i) => sameOrderFields(session, y.sessions[i]!)))
      );
    })
  );
}

const sameHeader = (a: SessionGroup, b: SessionGroup) =>
  a.key === b.key &&
  a.label === b.label &&
  a.device?.node === b.device?.node &&
  a.device?.online === b.device?.online &&
  a.device?.thisDevice === b.device?.thisDevice;

/** The groups with each entry chosen by `choose`; a group whose entries and header all stay is kept. */
function rebuilt(
  previous: SessionGroup[],
  next: SessionGroup[],
  choose: (entry: SessionEntry, i: number, group: SessionGroup) => SessionEntry,
): SessionGroup[] {
  const groups = new Map(previous.map((group) => [group.key, group]));
  const kept = next.map((group) => {
    const before = groups.get(group.key);
    let same = before !== undefined && sameHeader(before, group) && before.entries.length === group.entries.length;
    const entries = group.entries.map((entry, i) => {
      const chosen = choose(entry, i, group);
      if (chosen !== before?.entries[i]) same = false;
      return chosen;
    });
    return same ? before! : { ...group, entries };
  });
  return kept.length === previous.length && kept.every((group, i) => group === previous[i]) ? previous : kept;
}

/** The previous groups in their order, with the new answer's records where what they show changed. */
function refreshed(previous: SessionGroup[], before: SessionsAnswer, answer: SessionsAnswer): SessionGroup[] {
  // The store keeps the record of a device none of whose sessions changed: its entries stay.
  const kept = new Set(before.devices);
  const latest = new SessionIndex<{ session: SessionSummary; device: SessionDevice }>();
  for (const device of answer.devices) {
    if (!kept.has(device)) for (const session of device.sessions) latest.set(session.node, session.identifier, { session, device });
  }
  const devices = new Map(answer.devices.map((device) => [device.node, device]));
  const withDevices = previous.map((group) =>
    group.device ? { ...group, device: devices.get(group.device.node) ?? group.device } : group,
  );
  return rebuilt(previous, withDevices, (entry) => {
    const found = latest.get(entry.session.node, entry.session.identifier);
    if (!found) return entry;
    const { session, device } = found;
    return showsSame(entry, session, device) ? entry : { ...entry, session, device };
  });
}

/** `next` with every entry taken from `previous` where it shows the same. */
function keepUnchanged(previous: SessionGroup[], next: SessionGroup[]): SessionGroup[] {
  const entries = new SessionIndex<SessionEntry>();
  for (const group of previous) for (const entry of group.entries) entries.set(entry.session.node, entry.session.identifier, entry);
  return rebuilt(previous, next, (entry) => {
    const old = entries.get(entry.session.node, entry.session.identifier);
    return old !== undefined && sameEntry(old, entry) ? old : entry;
  });
}

/**
 * Whether each device's group depends on its own record alone: every device has a name of its own
 * and every session names the device it is listed under, so sub-agents, families that need the
 * user and the group's order all stay within the device.
 */
function selfContained(answer: SessionsAnswer): boolean {
  const nodes = new Set<string>();
  for (const device of answer.devices) {
    if (nodes.has(device.node)) return false;
    nodes.add(device.node);
    for (const session of device.sessions) if (session.node !== device.node) return false;
  }
  return true;
}

/**
 * Device groups where only some devices changed: a device whose record the store kept keeps its
 * group, the others are grouped alone, and the groups are put in order again.
 */
function regroupedByDevice(previous: SessionGroup[], before: SessionsAnswer, answer: SessionsAnswer): SessionGroup[] {
  const kept = new Set(before.devices);
  const previousGroups = new Map(previous.map((group) => [group.key, group]));
  const groups = answer.devices.flatMap((device) => {
    const old = previousGroups.get(device.node);
    if (old && kept.has(device)) return [old];
    return keepUnchanged(old ? [old] : [], groupSessions({ policy: answer.policy, devices: [device] }, "device"));
  });
  // A device group needs the user when one of its own sessions does.
  const needs = new Map(groups.map((group) => [group, group.entries.some((entry) => sessionNeedsYou(entry.session)) ? 0 : 1]));
  groups.sort((a, b) => needs.get(a)! - needs.get(b)! || hereThenByLabel(a, b));
  return groups.length === previous.length && groups.every((group, i) => group === previous[i]) ? previous : groups;
}

/** `groupSessions` of the answer, built on the previous result where that is sound. */
export function regroupSessions(previous: GroupedSessions | null, answer: SessionsAnswer | null, grouping: SessionGrouping): SessionGroup[] {
  if (!previous || !previous.answer || !answer) return groupSessions(answer, grouping);
  if (previous.grouping === grouping && sameGroupingInputs(previous.answer, answer)) return refreshed(previous.groups, previous.answer, answer);
  if (grouping === "device" && previous.grouping === "device" && selfContained(previous.answer) && selfContained(answer)) {
    return regroupedByDevice(previous.groups, previous.answer, answer);
  }
  return keepUnchanged(previous.groups, groupSessions(answer, grouping));
}
