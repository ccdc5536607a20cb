// A new sessions answer arrives for every change of any session, and rebuilds every record. The
// lists keep what did not change: the order is computed again only when something the order
// reads changed, and every entry and group that shows the same as before stays the same object,
// so the rows' memo checks are one comparison each and only changed rows re-render. A kept entry
// may hold an older copy of its device's record: it agrees on everything the entry shows.
import { sessionNeedsYou, type SessionDevice, type SessionsAnswer, type SessionSummary } from "@/core/records/sessions";
import type { SessionGrouping } from "@/core/store/sessions/sessionsSlice";
import { groupSessions, sameEntry, showsSame, type SessionEntry, type SessionGroup } from "./grouping";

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

/** Looks a session up by node and identifier without building a key text per session. */
class SessionIndex<T> {
  private readonly nodes = new Map<string, Map<string, T>>();
  set(session: SessionSummary, value: T) {
    let node = this.nodes.get(session.node);
    if (!node) this.nodes.set(session.node, (node = new Map()));
    node.set(session.identifier, value);
  }
  get(session: SessionSummary): T | undefined {
    return this.nodes.get(session.node)?.get(session.identifier);
  }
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
function refreshed(previous: SessionGroup[], answer: SessionsAnswer): SessionGroup[] {
  const latest = new SessionIndex<{ session: SessionSummary; device: SessionDevice }>();
  for (const device of answer.devices) for (const session of device.sessions) latest.set(session, { session, device });
  const devices = new Map(answer.devices.map((device) => [device.node, device]));
  const withDevices = previous.map((group) =>
    group.device ? { ...group, device: devices.get(group.device.node) ?? group.device } : group,
  );
  return rebuilt(previous, withDevices, (entry) => {
    const { session, device } = latest.get(entry.session)!;
    return showsSame(entry, session, device) ? entry : { ...entry, session, device };
  });
}

/** `next` with every entry taken from `previous` where it shows the same. */
function keepUnchanged(previous: SessionGroup[], next: SessionGroup[]): SessionGroup[] {
  const entries = new SessionIndex<SessionEntry>();
  for (const group of previous) for (const entry of group.entries) entries.set(entry.session, entry);
  return rebuilt(previous, next, (entry) => {
    const old = entries.get(entry.session);
    return old !== undefined && sameEntry(old, entry) ? old : entry;
  });
}

/** `groupSessions` of the answer, built on the previous result where that is sound. */
export function regroupSessions(previous: GroupedSessions | null, answer: SessionsAnswer | null, grouping: SessionGrouping): SessionGroup[] {
  if (!previous || !previous.answer || !answer) return groupSessions(answer, grouping);
  if (previous.grouping === grouping && sameGroupingInputs(previous.answer, answer)) return refreshed(previous.groups, answer);
  return keepUnchanged(previous.groups, groupSessions(answer, grouping));
}
