// The gateway's model directory and API keys, and the coding agents ("integrations") that
// can be installed and connected to it.

import { daemonBaseUrl } from "@/core/transport/daemon";
import {
  asBoolean,
  asList,
  asNullable,
  asNumber,
  asObject,
  asString,
  asStringList,
} from "./decode";
import { decodeOptionalInstallJob, decodeOptionalInstallPlan, type InstallJob, type InstallPlan } from "./install";

export interface GatewayAddresses {
  openAiBaseUrl: string;
  anthropicBaseUrl: string;
}

export function decodeGatewayAddresses(value: unknown): GatewayAddresses {
  const o = asObject(value);
  return {
    openAiBaseUrl: asString(o.openAiBaseUrl, `${daemonBaseUrl}/v1`),
    anthropicBaseUrl: asString(o.anthropicBaseUrl, daemonBaseUrl),
  };
}

export interface GatewayModel {
  name: string;
  node: string;
  computer: string;
  runtime: string;
  runtimeDisplayName: string;
  model: string;
  modality: string;
  state: string;
  dialects: string[];
  worksWith: string[];
  thisDevice: boolean;
  online: boolean;
  residency: string;
  contextLength: number;
  sizeBytes: number;
  remote: boolean;
  cloud: boolean;
  localOnly: boolean;
}

export function decodeGatewayModel(value: unknown): GatewayModel {
  const o = asObject(value);
  const runtime = asString(o.runtime);
  return {
    name: asString(o.name),
    node: asString(o.node),
    computer: asString(o.computer),
    runtime,
    runtimeDisplayName: asString(o.runtimeDisplayName) || runtime,
    model: asString(o.model),
    modality: asString(o.modality, "chat"),
    state: asString(o.state, "serving"),
    dialects: asStringList(o.dialects),
    worksWith: asStringList(o.worksWith),
    thisDevice: asBoolean(o.thisDevice),
    online: asBoolean(o.online, true),
    residency: asString(o.residency),
    contextLength: asNumber(o.contextLength),
    sizeBytes: asNumber(o.sizeBytes),
    remote: asBoolean(o.remote),
    cloud: asBoolean(o.cloud),
    localOnly: asBoolean(o.localOnly),
  };
}

export interface ModelDirectory {
  gateway: GatewayAddresses;
  models: GatewayModel[];
}

export function decodeModelDirectory(value: unknown): ModelDirectory {
  const o = asObject(value);
  return { gateway: decodeGatewayAddresses(o.gateway), models: asList(o.models, decodeGatewayModel) };
}

export const gatewayScopes = ["models", "tools", "fleet"] as const;
export type GatewayScope = (typeof gatewayScopes)[number];

export interface GatewayKey {
  identifier: string;
  label: string;
  integration: string;
  scopes: GatewayScope[];
  defaultModel: string;
  allowedModels: string[];
  createdAt: string;
  lastUsedAt: string;
  idleExpirySeconds: number;
  revoked: boolean;
  expired: boolean;
}

export function decodeGatewayKey(value: unknown): GatewayKey {
  const o = asObject(value);
  return {
    identifier: asString(o.identifier),
    label: asString(o.label),
    integration: asString(o.integration),
    scopes: asStringList(o.scopes).filter((scope): scope is GatewayScope =>
      (gatewayScopes as readonly string[]).includes(scope),
    ),
    defaultModel: asString(o.defaultModel),
    allowedModels: asStringList(o.allowedModels),
    createdAt: asString(o.createdAt),
    lastUsedAt: asString(o.lastUsedAt),
    idleExpirySeconds: asNumber(o.idleExpirySeconds),
    revoked: asBoolean(o.revoked),
    expired: asBoolean(o.expired),
  };
}

export interface CreatedGatewayKey {
  key: GatewayKey;
  /** The key itself: shown to the user once, never kept. */
  secret: string;
}

export function decodeCreatedGatewayKey(value: unknown): CreatedGatewayKey {
  const o = asObject(value);
  return { key: decodeGatewayKey(o.key), secret: asString(o.secret) };
}

export interface EditorSetting {
  editor: string;
  applied: boolean;
  model: string;
  note: string;
}

export function decodeEditorSetting(value: unknown): EditorSetting {
  const o = asObject(value);
  return { editor: asString(o.editor), applied: asBoolean(o.applied), model: asString(o.model), note: asString(o.note) };
}

export interface Integration {
  identifier: string;
  displayName: string;
  homepage: string;
  requiredDialect: string;
  installed: boolean;
  executable: string;
  install: InstallPlan | null;
  installJob: InstallJob | null;
  agentSessions: boolean;
  adapterPlan: InstallPlan | null;
  adapterJob: InstallJob | null;
  editor: EditorSetting | null;
  oneTurn: boolean;
  note: string;
}

export function decodeIntegration(value: unknown): Integration {
  const o = asObject(value);
  const identifier = asString(o.identifier);
  return {
    identifier,
    displayName: asString(o.displayName) || identifier,
    homepage: asString(o.homepage),
    requiredDialect: asString(o.requiredDialect),
    installed: asBoolean(o.installed),
    executable: asString(o.executable),
    install: decodeOptionalInstallPlan(o.install),
    installJob: decodeOptionalInstallJob(o.installJob),
    agentSessions: asBoolean(o.agentSessions),
    adapterPlan: decodeOptionalInstallPlan(o.adapterPlan),
    adapterJob: decodeOptionalInstallJob(o.adapterJob),
    editor: asNullable(o.editor, decodeEditorSetting),
    oneTurn: asBoolean(o.oneTurn),
    note: asString(o.note),
  };
}

export interface EditorConfigAnswer {
  model: string;
  files: string[];
  note: string;
}

export function decodeEditorConfigAnswer(value: unknown): EditorConfigAnswer {
  const o = asObject(value);
  return { model: asString(o.model), files: asStringList(o.files), note: asString(o.note) };
}

export interface LaunchPlan {
  model: string;
  shellCommand: string;
  exportLine: string;
  keyIdentifier: string;
}

/** `requestedModel` is the model asked for, used when the plan names none. */
export function decodeLaunchPlan(value: unknown, requestedModel = ""): LaunchPlan {
  const o = asObject(value);
  return {
    model: asString(o.model, requestedModel),
    shellCommand: asString(o.shellCommand),
    exportLine: asString(o.exportLine),
    keyIdentifier: asString(o.keyIdentifier),
  };
}
