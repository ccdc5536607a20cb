// This device's status, the devices of the network, what they offer and the sign-in state.

import {
  asBoolean,
  asEnum,
  asList,
  asNonEmptyString,
  asNullable,
  asNumber,
  asObject,
  asString,
  asStringList,
  withPresent,
} from "./decode";

export interface NodeUpdate {
  current: string;
  latest: string;
  minimum: string;
  available: boolean;
  required: boolean;
  phase: string;
  managedBy: string;
  requested: boolean;
  checkedAt: string;
  error: string;
  appPhase: string;
  appError: string;
}

export function decodeNodeUpdate(value: unknown): NodeUpdate {
  const o = asObject(value);
  return {
    current: asString(o.current),
    latest: asString(o.latest),
    minimum: asString(o.minimum),
    available: asBoolean(o.available),
    required: asBoolean(o.required),
    phase: asString(o.phase),
    managedBy: asString(o.managedBy),
    requested: asBoolean(o.requested),
    checkedAt: asString(o.checkedAt),
    error: asString(o.error),
    appPhase: asString(o.appPhase),
    appError: asString(o.appError),
  };
}

export interface StatusAnswer {
  enrolled: boolean;
  daemonVersion: string;
  hostname: string;
  accountName: string;
  role: string;
  overlayAddress: string;
  localCapabilities: string[];
  update: NodeUpdate | null;
}

export function decodeStatusAnswer(value: unknown): StatusAnswer {
  const o = asObject(value);
  return {
    enrolled: asBoolean(o.enrolled),
    daemonVersion: asString(o.daemonVersion),
    hostname: asString(o.hostname),
    accountName: asString(o.accountName),
    role: asString(o.role),
    overlayAddress: asString(o.overlayAddress),
    localCapabilities: asStringList(o.localCapabilities),
    update: asNullable(o.update, decodeNodeUpdate),
  };
}

export interface FleetNode {
  hostname: string;
  overlayAddress: string;
  online: boolean;
  thisDevice: boolean;
  daemonVersion: string;
  updateRequired: boolean;
  updateAvailable: boolean;
  badge?: string;
  permissions?: string[];
  lastSeen?: string;
  unreachable?: string;
  degraded?: true;
}

export function decodeFleetNode(value: unknown): FleetNode {
  const o = asObject(value);
  return withPresent<FleetNode>(
    {
      hostname: asString(o.hostname),
      overlayAddress: asString(o.overlayAddress),
      online: asBoolean(o.online),
      thisDevice: asBoolean(o.thisDevice),
      // Versions arrive as "v1.2.3" from some daemons; only one leading letter is dropped.
      daemonVersion: asString(o.daemonVersion).replace(/^v/, ""),
      updateRequired: asBoolean(o.updateRequired),
      updateAvailable: asBoolean(o.updateAvailable),
    },
    {
      badge: asNonEmptyString(o.badge),
      permissions: Array.isArray(o.permissions) ? asStringList(o.permissions) : undefined,
      lastSeen: asNonEmptyString(o.lastSeen),
      unreachable: asNonEmptyString(o.unreachable),
      degraded: o.degraded === true ? true : undefined,
    },
  );
}

export interface ProfileRuntime {
  name: string;
  displayName: string;
  runtimeClass: string;
  shared: boolean;
  reachable: boolean;
  installed: boolean;
}

export function decodeProfileRuntime(value: unknown): ProfileRuntime {
  const o = asObject(value);
  return {
    name: asString(o.name),
    displayName: asString(o.displayName),
    runtimeClass: asString(o.runtimeClass),
    shared: asBoolean(o.shared),
    reachable: asBoolean(o.reachable),
    installed: asBoolean(o.installed),
  };
}

export interface NodeProfile {
  hostname: string;
  gpuName: string;
  backend: string;
  usableMemoryGigabytes: number;
  runtimes: ProfileRuntime[];
}

export function decodeNodeProfile(value: unknown): NodeProfile {
  const o = asObject(value);
  const profile = asObject(o.profile);
  return {
    hostname: asString(o.hostname),
    gpuName: asString(profile.gpuName),
    backend: asString(profile.backend),
    usableMemoryGigabytes: asNumber(profile.usableMemoryGigabytes),
    runtimes: asList(profile.runtimes, decodeProfileRuntime),
  };
}

// The daemon's wire texts for these kinds are the constants' own names.
export const CAPABILITY_KIND_CHAT = "CAPABILITY_KIND_CHAT";
export const CAPABILITY_KIND_IMAGE_GENERATION = "CAPABILITY_KIND_IMAGE_GENERATION";
export const CAPABILITY_KIND_VIDEO_GENERATION = "CAPABILITY_KIND_VIDEO_GENERATION";
export const CAPABILITY_KIND_MODEL_3D_GENERATION = "CAPABILITY_KIND_MODEL_3D_GENERATION";
export const CAPABILITY_KIND_MUSIC_GENERATION = "CAPABILITY_KIND_MUSIC_GENERATION";
export const CAPABILITY_KIND_TEXT_TO_SPEECH = "CAPABILITY_KIND_TEXT_TO_SPEECH";
export const CAPABILITY_KIND_SPEECH_TO_TEXT = "CAPABILITY_KIND_SPEECH_TO_TEXT";

export const capabilityStates = ["serving", "installed", "available", "unsupported"] as const;
export type CapabilityState = (typeof capabilityStates)[number];

export interface Capability {
  node: string;
  identifier: string;
  kind: string;
  voices: string[];
  canStop: boolean;
  state?: CapabilityState;
  modality: string;
  displayName: string;
  startSeconds: number;
  downloadGigabytes: number;
  reason: string;
  specialty: string;
  provenance: string;
  residency: string;
  contextLength: number;
}

export function decodeCapability(value: unknown): Capability {
  const o = asObject(value);
  const state = asEnum<CapabilityState | "">(o.state, capabilityStates, "");
  return withPresent<Capability>(
    {
      node: asString(o.node),
      identifier: asString(o.identifier),
      kind: asString(o.kind),
      voices: asStringList(o.voices),
      // Older daemons leave the key out for models that can always be stopped.
      canStop: o.canStop === undefined ? true : asBoolean(o.canStop),
      modality: asString(o.modality),
      displayName: asString(o.displayName),
      startSeconds: asNumber(o.startSeconds),
      downloadGigabytes: asNumber(o.downloadGigabytes),
      reason: asString(o.reason),
      specialty: asString(o.specialty),
      provenance: asString(o.provenance),
      residency: asString(o.residency),
      contextLength: asNumber(o.contextLength),
    },
    { state: state === "" ? undefined : state },
  );
}

export interface LoginState {
  phase: string;
  authorizeUrl: string;
  userCode: string;
  verificationUri: string;
  verificationUriComplete: string;
  failureReason: string;
}

export function decodeLoginState(value: unknown): LoginState {
  const o = asObject(value);
  return {
    phase: asString(o.phase),
    authorizeUrl: asString(o.authorizeUrl),
    userCode: asString(o.userCode),
    verificationUri: asString(o.verificationUri),
    verificationUriComplete: asString(o.verificationUriComplete),
    failureReason: asString(o.failureReason),
  };
}
