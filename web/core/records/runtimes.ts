// Runtimes ("providers") of a device: local model servers, studio applications and cloud
// vendors, with their models, pulls, settings and what can be done with them.

import {
  asBoolean,
  asEnum,
  asList,
  asNullable,
  asNumber,
  asObject,
  asString,
  asStringList,
} from "./decode";
import { decodeOptionalInstallJob, decodeOptionalInstallPlan, type InstallJob, type InstallPlan } from "./install";

export const providerStandings = ["pushed", "supported", "fallback"] as const;
export type ProviderStanding = (typeof providerStandings)[number];

export const runtimeClasses = ["inference", "studio", "cloud"] as const;
export type RuntimeClass = (typeof runtimeClasses)[number];

export interface ProviderDialect {
  name: string;
  pathPrefix: string;
  minimumVersion: string;
  /** null when the daemon does not say. */
  available: boolean | null;
}

export function decodeProviderDialect(value: unknown): ProviderDialect {
  const o = asObject(value);
  return {
    name: asString(o.name),
    pathPrefix: asString(o.pathPrefix),
    minimumVersion: asString(o.minimumVersion),
    available: typeof o.available === "boolean" ? o.available : null,
  };
}

export interface ProviderSetting {
  key: string;
  type: string;
  label: string;
  defaultValue: string;
  required: boolean;
  hint: string;
  value: string | number | null;
  /** Secret values come back only as an object telling whether they are set. */
  set: boolean;
}

export function decodeProviderSetting(value: unknown): ProviderSetting {
  const o = asObject(value);
  const wire = o.value;
  return {
    key: asString(o.key),
    type: asString(o.type),
    label: asString(o.label),
    defaultValue: asString(o.default),
    required: asBoolean(o.required),
    hint: asString(o.hint),
    value: typeof wire === "string" || (typeof wire === "number" && Number.isFinite(wire)) ? wire : null,
    set: typeof wire === "object" && wire !== null && (wire as { set?: unknown }).set === true,
  };
}

export interface RuntimeModelRow {
  name: string;
  state: string;
  kind: string;
  traits: string[];
  contextLength: number;
  sizeBytes: number;
  quantization: string;
  format: string;
  parameters: string;
  displayName: string;
  remote: boolean;
  memoryBytes: number;
  loadedContextLength: number;
  expiresAt: string;
}

export function decodeRuntimeModelRow(value: unknown): RuntimeModelRow {
  const o = asObject(value);
  return {
    name: asString(o.name),
    state: asString(o.state, "ready"),
    kind: asString(o.kind, "chat"),
    traits: asStringList(o.traits),
    contextLength: asNumber(o.contextLength),
    sizeBytes: asNumber(o.sizeBytes),
    quantization: asString(o.quantization),
    format: asString(o.format),
    parameters: asString(o.parameters),
    displayName: asString(o.displayName),
    remote: asBoolean(o.remote),
    memoryBytes: asNumber(o.memoryBytes),
    loadedContextLength: asNumber(o.loadedContextLength),
    expiresAt: asString(o.expiresAt),
  };
}

export interface ModelPull {
  model: string;
  phase: string;
  completedBytes: number;
  totalBytes: number;
  percent: number;
  status: string;
  error: string;
  canCancel: boolean;
}

export function decodeModelPull(value: unknown): ModelPull {
  const o = asObject(value);
  return {
    model: asString(o.model),
    phase: asString(o.phase),
    completedBytes: asNumber(o.completedBytes),
    totalBytes: asNumber(o.totalBytes),
    percent: asNumber(o.percent),
    status: asString(o.status),
    error: asString(o.error),
    canCancel: asBoolean(o.canCancel),
  };
}

export interface SupervisedModel {
  model: string;
  state: string;
  failureReason: string;
}

export function decodeSupervisedModel(value: unknown): SupervisedModel {
  const o = asObject(value);
  return { model: asString(o.model), state: asString(o.state), failureReason: asString(o.failureReason) };
}

export interface Provider {
  name: string;
  displayName: string;
  standing: ProviderStanding;
  runtimeClass: RuntimeClass;
  managed: boolean;
  custom: boolean;
  installed: boolean;
  reachable: boolean;
  version: string;
  models: string[];
  dialects: ProviderDialect[];
  canStart: boolean;
  canStop: boolean;
  canPull: boolean;
  shared: boolean;
  sharingWithheld: string;
  enabled: boolean;
  baseUrl: string;
  apiKeySet: boolean;
  installPlan: InstallPlan | null;
  install: InstallJob | null;
  uiPort: number;
  sharedInterface: boolean;
  failureReason: string;
  modelRows: RuntimeModelRow[];
  pulls: ModelPull[];
  pullHint: string;
  canLoad: boolean;
  canUnload: boolean;
  canDelete: boolean;
  canCancelPulls: boolean;
  startMode: string;
  startNeedsModel: boolean;
  startHint: string;
  supervised: SupervisedModel | null;
  latestVersion: string;
  updateAvailable: boolean;
  updateHint: string;
  settings: ProviderSetting[];
}

export function decodeProvider(value: unknown): Provider {
  const o = asObject(value);
  const lifecycle = asObject(o.lifecycle);
  const name = asString(o.name);
  const settings = asList(o.settings, decodeProviderSetting);
  return {
    name,
    displayName: asString(o.displayName) || name,
    standing: asEnum(o.standing, providerStandings, "supported"),
    runtimeClass: asEnum(o.class, runtimeClasses, "inference"),
    managed: asBoolean(o.managed),
    custom: asBoolean(o.custom),
    installed: asBoolean(o.installed),
    reachable: asBoolean(o.reachable),
    version: asString(o.version),
    models: asStringList(o.models),
    dialects: asList(o.dialects, decodeProviderDialect),
    canStart: asBoolean(lifecycle.canStart),
    canStop: asBoolean(lifecycle.canStop),
    canPull: asBoolean(lifecycle.canPull),
    shared: asBoolean(o.shared),
    sharingWithheld: asString(o.sharingWithheld),
    enabled: asBoolean(o.enabled, true),
    baseUrl: asString(o.baseUrl),
    apiKeySet: settings.some((setting) => setting.key === "apiKey" && setting.set),
    installPlan: decodeOptionalInstallPlan(o.installPlan),
    install: decodeOptionalInstallJob(o.install),
    uiPort: asNumber(o.uiPort),
    sharedInterface: asBoolean(o.sharedInterface),
    failureReason: asString(o.failureReason),
    modelRows: asList(o.modelRows, decodeRuntimeModelRow),
    pulls: asList(o.pulls, decodeModelPull),
    pullHint: asString(o.pullHint),
    canLoad: asBoolean(lifecycle.canLoad),
    canUnload: asBoolean(lifecycle.canUnload),
    canDelete: asBoolean(lifecycle.canDelete),
    canCancelPulls: asBoolean(lifecycle.canCancelPulls),
    startMode: asString(lifecycle.startMode),
    startNeedsModel: asBoolean(lifecycle.startNeedsModel),
    startHint: asString(lifecycle.startHint),
    supervised: asNullable(o.supervised, decodeSupervisedModel),
    latestVersion: asString(o.latestVersion),
    updateAvailable: asBoolean(o.updateAvailable),
    updateHint: asString(o.updateHint),
    settings,
  };
}
