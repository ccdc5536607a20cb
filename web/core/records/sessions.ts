// Agent and terminal sessions: this device's policy, the devices where sessions run, the
// sessions themselves, and the small helpers that several screens share about them.

import {
  asBoolean,
  asEnum,
  asList,
  asNonEmptyString,
  asNumber,
  asNumberList,
  asObject,
  asString,
  asStringList,
  withPresent,
} from "./decode";

export const approvalValues = ["everything", "commands", "nothing"] as const;
export type Approvals = (typeof approvalValues)[number];

/** Anything but the two outer modes, a missing value included, means asking before commands. */
export function normaliseApprovals(value: unknown): Approvals {
  return asEnum(value, approvalValues, "commands");
}

export const approvalModes: readonly { value: Approvals; label: string; detail: string }[] = [
  { value: "everything", label: "Ask before every change", detail: "Edits and commands wait for your approval." },
  {
    value: "commands",
    label: "Ask before commands",
    detail: "Edits inside the folder go ahead; commands and anything outside the folder ask.",
  },
  {
    value: "nothing",
    label: "Never ask",
    detail: "The agent runs everything on its own. Only for agents you trust with this device.",
  },
];

export interface SessionPolicy {
  enabled: boolean;
  agents: string[];
  terminalAllowed: boolean;
  workspaceRoots: string[];
  maximumSessions?: number;
  allowedDevices: string[];
  autoApproveFromRemote: boolean;
  anyFolder?: boolean;
  guestAccount?: string;
  approvals: Approvals;
}

export function decodeSessionPolicy(value: unknown): SessionPolicy {
  const o = asObject(value);
  const maximum = asNumber(o.maximumSessions);
  return withPresent<SessionPolicy>(
    {
      enabled: asBoolean(o.enabled),
      agents: asStringList(o.agents),
      terminalAllowed: asBoolean(o.terminalAllowed),
      workspaceRoots: asStringList(o.workspaceRoots),
      allowedDevices: asStringList(o.allowedDevices),
      autoApproveFromRemote: asBoolean(o.autoApproveFromRemote),
      approvals: normaliseApprovals(o.approvals),
    },
    {
      // 0 means "no limit" on the wire, so it is left out rather than sent back as a limit.
      maximumSessions: maximum === 0 ? undefined : maximum,
      anyFolder: typeof o.anyFolder === "boolean" ? o.anyFolder : undefined,
      guestAccount: asNonEmptyString(o.guestAccount),
    },
  );
}

export interface SessionSummary {
  identifier: string;
  node: string;
  kind: string;
  agent: string;
  workspace: string;
  model: string;
  state: string;
  callerName: string;
  startedAt: string;
  endedAt: string;
  reason: string;
  attachedClients: number;
  awaitingPermission: boolean;
  working: boolean;
  parentIdentifier: string;
  label: string;
  ports: number[];
  title: string;
  awaitingInput: boolean;
  needsYou: boolean;
  interrupted: boolean;
  canContinue: boolean;
  repository: string;
}

/** `node` is the device whose list the summary came in, used when the summary names none. */
export function decodeSessionSummary(value: unknown, node = ""): SessionSummary {
  const o = asObject(value);
  const awaitingPermission = asBoolean(o.awaitingPermission);
  const awaitingInput = asBoolean(o.awaitingInput);
  return {
    identifier: asString(o.identifier),
    node: asString(o.node, node),
    kind: asString(o.kind, "terminal"),
    agent: asString(o.agent),
    workspace: asString(o.workspace),
    model: asString(o.model),
    state: asString(o.state),
    callerName: asString(o.callerName),
    startedAt: asString(o.startedAt),
    endedAt: asString(o.endedAt),
    reason: asString(o.reason),
    attachedClients: asNumber(o.attachedClients),
    awaitingPermission,
    working: asBoolean(o.working),
    parentIdentifier: asString(o.parentIdentifier),
    label: asString(o.label),
    ports: asNumberList(o.ports),
    title: asString(o.title),
    awaitingInput,
    // Derived here rather than read, so it can never disagree with the two flags.
    needsYou: awaitingPermission || awaitingInput,
    interrupted: asBoolean(o.interrupted),
    canContinue: asBoolean(o.canContinue),
    repository: asString(o.repository),
  };
}

const sameNumbers = (a: readonly number[], b: readonly number[]) => a === b || (a.length === b.length && a.every((value, i) => value === b[i]));

/** Whether two decoded sessions hold the same values, their ports included. */
export function sameSessionSummary(a: SessionSummary, b: SessionSummary): boolean {
  // Field by field rather than over the keys: an update compares thousands of sessions.
  return (
    a.identifier === b.identifier &&
    a.node === b.node &&
    a.kind === b.kind &&
    a.agent === b.agent &&
    a.workspace === b.workspace &&
    a.model === b.model &&
    a.state === b.state &&
    a.callerName === b.callerName &&
    a.startedAt === b.startedAt &&
    a.endedAt === b.endedAt &&
    a.reason === b.reason &&
    a.attachedClients === b.attachedClients &&
    a.awaitingPermission === b.awaitingPermission &&
    a.working === b.working &&
    a.parentIdentifier === b.parentIdentifier &&
    a.label === b.label &&
    sameNumbers(a.ports, b.ports) &&
    a.title === b.title &&
    a.awaitingInput === b.awaitingInput &&
    a.needsYou === b.needsYou &&
    a.interrupted === b.interrupted &&
    a.canContinue === b.canContinue &&
    a.repository === b.repository
  );
}

export interface WorkspaceRoot {
  name: string;
  path: string;
}

export function decodeWorkspaceRoot(value: unknown): WorkspaceRoot {
  const o = asObject(value);
  return { name: asString(o.name), path: asString(o.path) };
}

export interface SessionProject {
  name: string;
  path: string;
  root: string;
  branch: string;
  remote: string;
  lastActivity: string;
}

export function decodeSessionProject(value: unknown): SessionProject {
  const o = asObject(value);
  return {
    name: asString(o.name),
    path: asString(o.path),
    root: asString(o.root),
    branch: asString(o.branch),
    remote: asString(o.remote),
    lastActivity: asString(o.lastActivity),
  };
}

/** What sessions on a device can do. */
export interface SessionAbilities {
  canAttachFiles: boolean;
  canQueue: boolean;
  canDequeue: boolean;
  canConfigure: boolean;
  canElicit: boolean;
  hasHistory: boolean;
  canReadFiles: boolean;
  canResume: boolean;
}

export interface SessionDevice extends SessionAbilities {
  node: string;
  thisDevice: boolean;
  online: boolean;
  supported: boolean;
  enabled: boolean;
  remoteAvailable: boolean;
  agents: string[];
  agentSessionAgents: string[];
  workspaceRoots: WorkspaceRoot[];
  projects: SessionProject[];
  canClone: boolean;
  canUseGitHub: boolean;
  startsModels: boolean;
  startsRuntimes: boolean;
  approvalsAllowed: Approvals[];
  unavailableReason: string;
  sessions: SessionSummary[];
}

export function decodeSessionDevice(value: unknown): SessionDevice {
  const o = asObject(value);
  const node = asString(o.node);
  return {
    node,
    thisDevice: asBoolean(o.thisDevice),
    online: asBoolean(o.online),
    supported: asBoolean(o.supported),
    enabled: asBoolean(o.enabled),
    remoteAvailable: asBoolean(o.remoteAvailable),
    agents: asStringList(o.agents),
    agentSessionAgents: asStringList(o.agentSessionAgents),
    workspaceRoots: asList(o.workspaceRoots, decodeWorkspaceRoot),
    projects: asList(o.projects, decodeSessionProject),
    canClone: asBoolean(o.canClone),
    canUseGitHub: asBoolean(o.canUseGitHub),
    startsModels: asBoolean(o.startsModels),
    startsRuntimes: asBoolean(o.startsRuntimes),
    canAttachFiles: asBoolean(o.canAttachFiles),
    canQueue: asBoolean(o.canQueue),
    canDequeue: asBoolean(o.canDequeue),
    canConfigure: asBoolean(o.canConfigure),
    canElicit: asBoolean(o.canElicit),
    hasHistory: asBoolean(o.hasHistory),
    canReadFiles: asBoolean(o.canReadFiles),
    canResume: asBoolean(o.canResume),
    // Older daemons leave the list out; they accept the two modes that ask.
    approvalsAllowed: Array.isArray(o.approvalsAllowed)
      ? asStringList(o.approvalsAllowed).map(normaliseApprovals)
      : ["everything", "commands"],
    unavailableReason: asString(o.unavailableReason),
    sessions: asList(o.sessions, (summary) => decodeSessionSummary(summary, node)),
  };
}

export interface SessionsAnswer {
  policy: SessionPolicy;
  devices: SessionDevice[];
}

export function decodeSessionsAnswer(value: unknown): SessionsAnswer {
  const o = asObject(value);
  return { policy: decodeSessionPolicy(o.policy), devices: asList(o.devices, decodeSessionDevice) };
}

export type PromptDelivery = "sent" | "queued" | "steered";

export function decodePromptDelivery(value: unknown): PromptDelivery {
  return asEnum(asObject(value).delivery, ["queued", "steered"] as const, "sent");
}

export interface ResumableSession {
  acpSessionId: string;
  title: string;
  updatedAt: string;
  cwd: string;
  openIn: string;
}

export function decodeResumableSession(value: unknown): ResumableSession {
  const o = asObject(value);
  return {
    acpSessionId: asString(o.acpSessionId),
    title: asString(o.title),
    updatedAt: asString(o.updatedAt),
    cwd: asString(o.cwd),
    openIn: asString(o.openIn),
  };
}

export interface CreatedSession {
  node: string;
  identifier: string;
}

export function decodeCreatedSession(value: unknown, requestedNode: string): CreatedSession {
  const o = asObject(value);
  return { node: asString(o.node, requestedNode), identifier: asString(o.identifier) };
}

export function sessionKey(node: string, identifier: string): string {
  return `${node}/${identifier}`;
}

// Sessions that this window sent a prompt to, for the life of the page.
const prompted = new Set<string>();

export function markPrompted(node: string, identifier: string): void {
  prompted.add(sessionKey(node, identifier));
}

export function wasPromptedHere(node: string, identifier: string): boolean {
  return prompted.has(sessionKey(node, identifier));
}

export function sessionNeedsYou(session: SessionSummary): boolean {
  return session.state === "running" && (session.awaitingPermission || session.awaitingInput);
}

const scpPrefix = /^[A-Za-z0-9_.-]+@[A-Za-z0-9_.-]+:/;

/** The repository's name from a clone address, web or scp style. */
export function repositoryNameFromUrl(url: string): string {
  const trimmed = url.trim().replace(/\/+$/, "");
  const path = trimmed.replace(scpPrefix, "");
  const name = path.slice(path.lastIndexOf("/") + 1);
  return name.replace(/\.git$/, "");
}
