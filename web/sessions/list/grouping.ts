// How the sessions of every device are listed: by device or by project, a session that waits for
// the user (or whose sub-agent does) first, sub-agents drawn under their main session.
import { sameSessionSummary, sessionNeedsYou, type SessionDevice, type SessionsAnswer, type SessionSummary } from "@/core/records/sessions";
import type { SessionGrouping } from "@/core/store/sessions/sessionsTypes";

// Made once: building a collator costs more than sorting a few hundred names with it.
const collator = new Intl.Collator();

export interface SessionEntry {
  session: SessionSummary;
  device: SessionDevice;
  deviceName: string;
  projectName: string;
  /** Drawn under its main session. */
  subagent: boolean;
  /** Some session of the same device names this one as its parent. */
  hasSubagents: boolean;
}

export interface SessionGroup {
  key: string;
  label: string;
  entries: SessionEntry[];
  /** Only for device groups. */
  device?: SessionDevice;
}

export const deviceLabel = (device: Pick<SessionDevice, "node" | "thisDevice">): string =>
  device.thisDevice && device.node === "local" ? "This device" : device.node;

const isSeparator = (c: string | undefined) => c === "/" || c === "\\";

function trimSeparators(path: string): string {
  let end = path.length;
  while (end > 0 && isSeparator(path[end - 1])) end -= 1;
  return path.slice(0, end);
}

function lastSegment(path: string): string {
  const parts = path.split(/[/\\]/);
  for (let i = parts.length - 1; i >= 0; i--) if (parts[i] !== "") return parts[i]!;
  return "";
}

/** The project a session works in; folders of one name and clones of one remote share a key. */
export function projectOfSession(
  device: Pick<SessionDevice, "projects">,
  session: Pick<SessionSummary, "workspace">,
): { key: string; name: string } {
  const workspace = trimSeparators(session.workspace);
  let best: SessionDevice["projects"][number] | undefined;
  for (const project of device.projects) {
    const path = project.path;
    const matches =
      workspace === path ||
      (workspace.length > path.length && workspace.startsWith(path) && isSeparator(workspace[path.length]));
    if (matches && (best === undefined || path.length > best.path.length)) best = project;
  }
  if (best) return { key: best.remote !== "" ? best.remote : `name:${best.name}`, name: best.name };
  const last = lastSegment(workspace);
  return { key: `name:${last}`, name: last === "" ? "Home folder" : last };
}

/** A start time that does not parse counts as 0. */
export function startedTime(session: Pick<SessionSummary, "startedAt">): number {
  const at = Date.parse(session.startedAt);
  return Number.isFinite(at) ? at : 0;
}

/** Values by a session's node and identifier, found without building a key text per session. */
export class SessionIndex<T> {
  private readonly nodes = new Map<string, Map<string, T>>();
  get empty() {
    return this.nodes.size === 0;
  }
  set(node: string, identifier: string, value: T) {
    let identifiers = this.nodes.get(node);
    if (!identifiers) this.nodes.set(node, (identifiers = new Map()));
    identifiers.set(identifier, value);
  }
  get(node: string, identifier: string): T | undefined {
    return this.nodes.get(node)?.get(identifier);
  }
}

/** The identifier of a session's family: its main session's. */
const familyOf = (session: SessionSummary) => (session.parentIdentifier !== "" ? session.parentIdentifier : session.identifier);

function nestSubagents(sorted: SessionEntry[]): SessionEntry[] {
  // Only sessions that some session names as its parent can take children: most groups have few.
  const byKey = new SessionIndex<SessionEntry>();
  for (const entry of sorted) if (entry.hasSubagents) byKey.set(entry.session.node, entry.session.identifier, entry);
  if (byKey.empty) return sorted;
  const parentOf = (entry: SessionEntry) =>
    entry.session.parentIdentifier === "" ? undefined : byKey.get(entry.session.node, entry.session.parentIdentifier);
  // Keyed by the parent's entry, so placing an entry builds no key text.
  const children = new Map<SessionEntry, SessionEntry[]>();
  const tops: SessionEntry[] = [];
  for (const entry of sorted) {
    const parent = parentOf(entry);
    if (!parent) {
      tops.push(entry);
      continue;
    }
    const siblings = children.get(parent);
    if (siblings) siblings.push(entry);
    else children.set(parent, [entry]);
  }
  if (children.size === 0) return sorted;
  const nested: SessionEntry[] = [];
  const placed = new Set<SessionEntry>();
  // Sub-agents of sub-agents follow their own parent, so no level of the tree is lost.
  const place = (entry: SessionEntry, subagent: boolean) => {
    if (placed.has(entry)) return;
    placed.add(entry);
    nested.push(subagent ? { ...entry, subagent: true } : entry);
    const own = children.get(entry);
    if (own) for (const child of own.sort((a, b) => startedTime(a.session) - startedTime(b.session))) place(child, true);
  };
  for (const entry of tops) place(entry, false);
  // Sessions that name each other as parents have no top: they stay plain rather than vanish.
  for (const entry of sorted) place(entry, false);
  return nested;
}

export function groupSessions(answer: SessionsAnswer | null, grouping: SessionGrouping): SessionGroup[] {
  if (!answer) return [];
  const needyFamilies = new SessionIndex<true>();
  const parents = new SessionIndex<true>();
  for (const device of answer.devices) {
    for (const session of device.sessions) {
      if (sessionNeedsYou(session)) needyFamilies.set(session.node, familyOf(session), true);
      if (session.parentIdentifier !== "") parents.set(session.node, session.parentIdentifier, true);
    }
  }

  const groups = new Map<string, SessionGroup>();
  for (const device of answer.devices) {
    const deviceName = deviceLabel(device);
    // Many sessions of a device share a folder.
    const projects = new Map<string, { key: string; name: string }>();
    for (const session of device.sessions) {
      let project = projects.get(session.workspace);
      if (!project) {
        project = projectOfSession(device, session);
        projects.set(session.workspace, project);
      }
      const key = grouping === "device" ? device.node : project.key;
      let group = groups.get(key);
      if (!group) {
        group =
          grouping === "device"
            ? { key, label: deviceName, entries: [], device }
            : { key, label: project.name, entries: [] };
        groups.set(key, group);
      }
      group.entries.push({
        session,
        device,
        deviceName,
        projectName: project.name,
        subagent: false,
        hasSubagents: parents.get(session.node, session.identifier) === true,
      });
    }
  }

  const groupNeeds = new Map<SessionGroup, number>();
  const newest = new Map<SessionGroup, number>();
  const ordered = [...groups.values()].map((group) => {
    const keyed = group.entries.map((entry) => ({
      entry,
      needs: needyFamilies.get(entry.session.node, familyOf(entry.session)) ? 0 : 1,
      running: entry.session.state === "running" ? 0 : 1,
      started: startedTime(entry.session),
    }));
    keyed.sort((a, b) => a.needs - b.needs || a.running - b.running || b.started - a.started);
    const sorted = { ...group, entries: nestSubagents(keyed.map((k) => k.entry)) };
    groupNeeds.set(sorted, keyed.some((k) => k.needs === 0) ? 0 : 1);
    newest.set(sorted, keyed.reduce((most, k) => Math.max(most, k.started), 0));
    return sorted;
  });

  return ordered.sort((a, b) => {
    const byNeed = groupNeeds.get(a)! - groupNeeds.get(b)!;
    if (byNeed !== 0) return byNeed;
    if (grouping === "project") return newest.get(b)! - newest.get(a)!;
    return hereThenByLabel(a, b);
  });
}

/** The order of device groups that need the user alike: this device's first, the rest by label. */
export const hereThenByLabel = (a: SessionGroup, b: SessionGroup): number =>
  (a.device?.thisDevice ? 0 : 1) - (b.device?.thisDevice ? 0 : 1) || collator.compare(a.label, b.label);

/** The main session and its sub-agents that run (and the given one), for the session screen's tabs. */
export function sessionFamily(answer: SessionsAnswer | null, node: string, identifier: string): SessionSummary[] {
  const device = answer?.devices.find((candidate) => candidate.node === node);
  const session = device?.sessions.find((candidate) => candidate.identifier === identifier);
  if (!device || !session) return [];
  const mainIdentifier = session.parentIdentifier !== "" ? session.parentIdentifier : session.identifier;
  const main = device.sessions.find((candidate) => candidate.identifier === mainIdentifier);
  const subagents = device.sessions
    .filter(
      (candidate) =>
        candidate.parentIdentifier === mainIdentifier &&
        (candidate.state === "running" || candidate.identifier === identifier),
    )
    .sort((a, b) => startedTime(a) - startedTime(b));
  return main ? [main, ...subagents] : subagents;
}

/** Every listed session that no longer runs, in the order the lists show them. */
export const endedEntries = (groups: readonly SessionGroup[]): SessionEntry[] =>
  groups.flatMap((group) => group.entries).filter((entry) => entry.session.state !== "running");

/** The devices a new session can start on: supported, turned on and online, in the answer's order. */
export const sessionHosts = (answer: SessionsAnswer | null): SessionDevice[] =>
  answer?.devices.filter((device) => device.supported && device.enabled && device.online) ?? [];

/** Whether an entry shows the same with these records of its session and its device. */
export function showsSame(entry: SessionEntry, session: SessionSummary, device: SessionDevice): boolean {
  return (
    (entry.session === session || sameSessionSummary(entry.session, session)) &&
    entry.device.thisDevice === device.thisDevice &&
    entry.device.online === device.online &&
    entry.device.canResume === device.canResume
  );
}

/** Whether two entries show the same: a new answer rebuilds every entry, most of them unchanged. */
export function sameEntry(a: SessionEntry, b: SessionEntry): boolean {
  return (
    a === b ||
    (a.subagent === b.subagent &&
      a.hasSubagents === b.hasSubagents &&
      a.deviceName === b.deviceName &&
      a.projectName === b.projectName &&
      showsSame(a, b.session, b.device))
  );
}
