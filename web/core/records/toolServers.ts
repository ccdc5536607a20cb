// MCP tool servers on this device and those other devices share, the MCP Registry's search
// results and the servers other applications are configured with. Environment variables and
// headers come back only as whether each is set: their values never leave the daemon.
import {
  asBoolean,
  asEnum,
  asList,
  asListAt,
  asNullable,
  asNumber,
  asObject,
  asString,
  asStringList,
  asStringMap,
  type JsonObject,
} from "./decode";
import { decodeOptionalInstallJob, decodeOptionalInstallPlan, type InstallJob, type InstallPlan } from "./install";

/** {name: whether it is set}, read from {name: {set: boolean}}. */
export function asSetMap(value: unknown): Record<string, boolean> {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  return Object.fromEntries(Object.entries(value as JsonObject).map(([key, entry]) => [key, asBoolean(asObject(entry).set)]));
}

export interface ToolServerTransport {
  type: "stdio" | "http";
  command: string;
  arguments: string[];
  environment: Record<string, boolean>;
  url: string;
  headers: Record<string, boolean>;
}

export function decodeToolServerTransport(value: unknown): ToolServerTransport {
  const o = asObject(value);
  return {
    type: asEnum(o.type, ["stdio", "http"] as const, "stdio"),
    command: asString(o.command),
    arguments: asStringList(o.arguments),
    environment: asSetMap(o.environment),
    url: asString(o.url),
    headers: asSetMap(o.headers),
  };
}

export interface ToolServerPackage {
  registryType: string;
  identifier: string;
  version: string;
}

export function decodeToolServerPackage(value: unknown): ToolServerPackage {
  const o = asObject(value);
  return { registryType: asString(o.registryType), identifier: asString(o.identifier), version: asString(o.version) };
}

export const toolServerOrigins = ["curated", "registry", "imported", "custom"] as const;
export type ToolServerOrigin = (typeof toolServerOrigins)[number];

export interface ToolServer {
  identifier: string;
  displayName: string;
  description: string;
  origin: ToolServerOrigin;
  transport: ToolServerTransport;
  state: string;
  running: boolean;
  toolCount: number;
  tools: { name: string; description: string }[];
  listed: boolean;
  shared: boolean;
  enabled: boolean;
  requiresRuntime: string;
  runtimeDisplayName: string;
  runtimeReady: boolean;
  installed: boolean;
  installPlan: InstallPlan | null;
  install: InstallJob | null;
  package: ToolServerPackage | null;
  licence: string;
  licenceNote: string;
  publisher: string;
  unverified: boolean;
  source: string;
  serializeCalls: boolean;
  removable: boolean;
  failureReason: string;
  outputTail: string;
}

export function decodeToolServer(value: unknown): ToolServer {
  const o = asObject(value);
  const identifier = asString(o.identifier);
  const requiresRuntime = asString(o.requiresRuntime);
  return {
    identifier,
    displayName: asString(o.displayName) || identifier,
    description: asString(o.description),
    origin: asEnum(o.origin, toolServerOrigins, "custom"),
    transport: decodeToolServerTransport(o.transport),
    state: asString(o.state, "stopped"),
    running: asBoolean(o.running),
    toolCount: asNumber(o.toolCount),
    tools: asList(o.tools, (tool) => {
      const t = asObject(tool);
      return { name: asString(t.name), description: asString(t.description) };
    }),
    listed: asBoolean(o.listed),
    shared: asBoolean(o.shared),
    enabled: asBoolean(o.enabled, true),
    requiresRuntime,
    runtimeDisplayName: asString(o.runtimeDisplayName) || requiresRuntime,
    runtimeReady: asBoolean(o.runtimeReady, true),
    installed: asBoolean(o.installed),
    installPlan: decodeOptionalInstallPlan(o.installPlan),
    install: decodeOptionalInstallJob(o.install),
    package: asNullable(o.package, decodeToolServerPackage),
    licence: asString(o.licence),
    licenceNote: asString(o.licenceNote),
    publisher: asString(o.publisher),
    unverified: asBoolean(o.unverified),
    source: asString(o.source),
    serializeCalls: asBoolean(o.serializeCalls),
    removable: asBoolean(o.removable),
    failureReason: asString(o.failureReason),
    outputTail: asString(o.outputTail),
  };
}

export interface FleetToolServer {
  hostname: string;
  computer: string;
  identifier: string;
  displayName: string;
  toolCount: number;
  online: boolean;
}

export function decodeFleetToolServer(value: unknown): FleetToolServer {
  const o = asObject(value);
  const hostname = asString(o.hostname);
  const identifier = asString(o.identifier);
  return {
    hostname,
    computer: asString(o.computer) || hostname,
    identifier,
    displayName: asString(o.displayName) || identifier,
    toolCount: asNumber(o.toolCount),
    online: asBoolean(o.online),
  };
}

export interface ToolServersAnswer {
  toolServers: ToolServer[];
  fleetToolServers: FleetToolServer[];
}

export function decodeToolServersAnswer(value: unknown): ToolServersAnswer {
  return {
    toolServers: asListAt(value, "toolServers", decodeToolServer),
    fleetToolServers: asListAt(value, "fleetToolServers", decodeFleetToolServer),
  };
}

export interface OptionField {
  name: string;
  description: string;
  required: boolean;
  secret: boolean;
  default: string;
}

export function decodeOptionField(value: unknown): OptionField {
  const o = asObject(value);
  return {
    name: asString(o.name),
    description: asString(o.description),
    required: asBoolean(o.required),
    secret: asBoolean(o.secret),
    default: asString(o.default),
  };
}

export interface RegistryOption {
  index: number;
  kind: string;
  registryType: string;
  identifier: string;
  version: string;
  transport: string;
  url: string;
  arguments: string[];
  environment: OptionField[];
  headers: OptionField[];
  installCommand: string;
  command: string;
  missingArguments: string[];
  supported: boolean;
  refusal: string;
}

export function decodeRegistryOption(value: unknown): RegistryOption {
  const o = asObject(value);
  return {
    index: asNumber(o.index),
    kind: asString(o.kind),
    registryType: asString(o.registryType),
    identifier: asString(o.identifier),
    version: asString(o.version),
    transport: asString(o.transport),
    url: asString(o.url),
    arguments: asStringList(o.arguments),
    environment: asList(o.environment, decodeOptionField),
    headers: asList(o.headers, decodeOptionField),
    installCommand: asString(o.installCommand),
    command: asString(o.command),
    missingArguments: asStringList(o.missingArguments),
    supported: asBoolean(o.supported),
    refusal: asString(o.refusal),
  };
}

export interface RegistryServer {
  name: string;
  title: string;
  description: string;
  version: string;
  publisher: string;
  unverified: boolean;
  repository: string;
  websiteUrl: string;
  added: boolean;
  options: RegistryOption[];
}

export function decodeRegistryServer(value: unknown): RegistryServer {
  const o = asObject(value);
  const name = asString(o.name);
  return {
    name,
    title: asString(o.title) || name,
    description: asString(o.description),
    version: asString(o.version),
    publisher: asString(o.publisher),
    unverified: asBoolean(o.unverified, true),
    repository: asString(o.repository),
    websiteUrl: asString(o.websiteUrl),
    added: asBoolean(o.added),
    options: asList(o.options, decodeRegistryOption),
  };
}

export interface ImportCandidate {
  identifier: string;
  client: string;
  path: string;
  name: string;
  transport: ToolServerTransport;
  package: ToolServerPackage | null;
  pinnedNow: boolean;
  installCommand: string;
  installed: boolean;
  disabled: boolean;
  alreadyAdded: boolean;
  warnings: string[];
  refusal: string;
}

export function decodeImportCandidate(value: unknown): ImportCandidate {
  const o = asObject(value);
  return {
    identifier: asString(o.identifier),
    client: asString(o.client),
    path: asString(o.path),
    name: asString(o.name),
    transport: decodeToolServerTransport(o.transport),
    package: asNullable(o.package, decodeToolServerPackage),
    pinnedNow: asBoolean(o.pinnedNow),
    installCommand: asString(o.installCommand),
    installed: asBoolean(o.installed),
    disabled: asBoolean(o.disabled),
    alreadyAdded: asBoolean(o.alreadyAdded),
    warnings: asStringList(o.warnings),
    refusal: asString(o.refusal),
  };
}

export interface ImportScan {
  notes: string[];
  candidates: ImportCandidate[];
}

export function decodeImportScan(value: unknown): ImportScan {
  const o = asObject(value);
  return { notes: asStringList(o.notes), candidates: asList(o.candidates, decodeImportCandidate) };
}

export interface ImportResult {
  added: ToolServer[];
  /** Reasons by candidate identifier. */
  refused: Record<string, string>;
}

export function decodeImportResult(value: unknown): ImportResult {
  const o = asObject(value);
  return { added: asList(o.added, decodeToolServer), refused: asStringMap(o.refused) };
}
