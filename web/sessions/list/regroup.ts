// A new sessions answer arrives for every change of any session, and rebuilds every record. The
// lists keep what did not change: the order is computed again only when something the order
// reads changed, and every entry and group that shows the same as before stays the same object,
// so the rows' memo checks are one comparison each and only changed rows re-render.
import { sessionNeedsYou, type SessionDevice, type SessionsAnswer, type SessionSummary } from "@/core/records/sessions";
import type { SessionGrouping } from "@/core/store/sessionsSlice";
import { groupSessions, sameEntry, type SessionEntry, type SessionGroup } from "./grouping";

export interface GroupedSessions {
  answer: SessionsAnswer | null;
  grouping: SessionGrouping;
  groups: SessionGroup[];
}

const sameProjects = (a: SessionDevice["projects"], b: SessionDevice["projects"]) =>
  a.length === b.length && a.every((p, i) => p.name === b[i]!.name && p.path === b[i]!.path && p.remote === b[i]!.remote);

const sameOrderFields = (a: SessionSummary, b: SessionSummary) =>
  a.identifier === b.identifier &&
  a.node === b.node &&
  a.parentIdentifier === b.parentIdentifier &&
  a.workspace === b.workspace &&
  a.state === b.state &&
  a.startedAt === b.startedAt &&
  sessionNeedsYou(a) === sessionNeedsYou(b);

/** Whether `groupSessions` would build the same groups in the same order from both answers. */
export function sameGroupingInputs(a: SessionsAnswer, b: SessionsAnswer): boolean {
  return (
    a.devices.length === b.devices.length &&
    a.devices.every((x, d) => {
      const y = b.devices[d]!;
      return (
        x.node === y.node &&
        x.thisDevice === y.thisDevice &&
        sameProjects(x.projects, y.projects) &&
        x.sessions.length === y.sessions.length &&
        x.sessions.every((session, i) => sameOrderFields(session, y.sessions[i]!))
      );
    })
  );
}

const entryKey = (entry: SessionEntry) => `${entry.session.node}/${entry.session.identifier}`;

/** The previous groups with the new answer's records in place of the old. */
function refreshed(groups: SessionGroup[], answer: SessionsAnswer): SessionGroup[] {
  const latest = new Map<string, { session: SessionSummary; device: SessionDevice }>();
  for (const device of answer.devices) {
    for (const session of device.sessions) latest.set(`${session.node}/${session.identifier}`, { session, device });
  }
  const devices = new Map(answer.devices.map((device) => [device.node, device]));
  return groups.map((group) => ({
    ...group,
    ...(group.device ? { device: devices.get(group.device.node) ?? group.device } : {}),
    entries: group.entries.map((entry) => ({ ...entry, ...latest.get(entryKey(entry))! })),
  }));
}

const sameHeader = (a: SessionGroup, b: SessionGroup) =>
  a.key === b.key &&
  a.label === b.label &&
  a.device?.node === b.device?.node &&
  a.device?.online === b.device?.online &&
  a.device?.thisDevice === b.device?.thisDevice;

/** `next` with every entry, group and the list itself taken from `previous` where they show the same. */
function keepUnchanged(previous: SessionGroup[], next: SessionGroup[]): SessionGroup[] {
  const entries = new Map<string, SessionEntry>();
  for (const group of previous) for (const entry of group.entries) entries.set(entryKey(entry), entry);
  const groups = new Map(previous.map((group) => [group.key, group]));
  const kept = next.map((group) => {
    const before = groups.get(group.key);
    let same = before !== undefined && sameHeader(before, group) && before.entries.length === group.entries.length;
    const list = group.entries.map((entry, i) => {
      const old = entries.get(entryKey(entry));
      const chosen = old !== undefined && sameEntry(old, entry) ? old : entry;
      if (chosen !== before?.entries[i]) same = false;
      return chosen;
    });
    return same ? before! : { ...group, entries: list };
  });
  return kept.length === previous.length && kept.every((group, i) => group === previous[i]) ? previous : kept;
}

/** `groupSessions` of the answer, built on the previous result where that is sound. */
export function regroupSessions(previous: GroupedSessions | null, answer: SessionsAnswer | null, grouping: SessionGrouping): SessionGroup[] {
  if (!previous || !previous.answer || !answer) return groupSessions(answer, grouping);
  const next =
    previous.grouping === grouping && sameGroupingInputs(previous.answer, answer)
      ? refreshed(previous.groups, answer)
      : groupSessions(answer, grouping);
  return keepUnchanged(previous.groups, next);
}
