// The stand-in's tool servers, registry and other applications' configurations. Typed
// environment and header values are kept apart and never answered: the answers say only whether
// each is set, as the daemon's do. State hangs on the fixtures, so a reset of them resets it too.
import { decodeInstallPlan } from "@/core/records/install";
import type { FleetToolServer, ImportCandidate, RegistryServer, ToolServer } from "@/core/records/toolServers";
import { decodeImportCandidate, decodeRegistryServer, decodeToolServer } from "@/core/records/toolServers";
import type { Fixtures } from "./fixtures/index";

export interface ToolServerState {
  servers: ToolServer[];
  fleet: FleetToolServer[];
  registry: RegistryServer[];
  candidates: ImportCandidate[];
  /** Candidates the import refuses, with the reason. */
  importRefusals: Record<string, string>;
  /** Typed values by server identifier: what the daemon would keep and never hand back. */
  secrets: Map<string, { environment: Record<string, string>; headers: Record<string, string> }>;
}

const set = (names: string[]) => Object.fromEntries(names.map((name) => [name, { set: true }]));

function initialToolServers(): ToolServerState {
  return {
    servers: [
      decodeToolServer({
        identifier: "filesystem",
        displayName: "Files",
        origin: "curated",
        transport: { type: "stdio", command: "npx", arguments: ["-y", "@modelcontextprotocol/server-filesystem@2025.1.1", "/home/ada"] },
        state: "running",
        running: true,
        installed: true,
        listed: true,
        toolCount: 11,
        package: { registryType: "npm", identifier: "@modelcontextprotocol/server-filesystem", version: "2025.1.1" },
        licence: "MIT",
      }),
      decodeToolServer({
        identifier: "github",
        displayName: "GitHub",
        origin: "registry",
        transport: { type: "http", url: "https://api.github.test/mcp/", headers: set(["Authorization"]) },
        installed: true,
        enabled: false,
        unverified: true,
        publisher: "github",
        removable: true,
      }),
      decodeToolServer({
        identifier: "notes",
        displayName: "Notes",
        origin: "imported",
        transport: { type: "stdio", command: "notes-mcp", arguments: ["--stdio"], environment: set(["NOTES_TOKEN"]) },
        installed: false,
        installPlan: { manager: "npm", steps: [{ display: "npm install -g @acme/notes-mcp@1.2.0" }], command: "npm install -g @acme/notes-mcp@1.2.0", available: true },
        licence: "Apache-2.0",
        licenceNote: "read from the package",
        removable: true,
      }),
      decodeToolServer({
        identifier: "search",
        displayName: "Local search",
        origin: "hand-written",
        transport: { type: "stdio", command: "/usr/local/bin/search-mcp" },
        installed: true,
        state: "failed",
        failureReason: "exited with status 1 three times in a row",
        outputTail: "error: cannot reach the embedding model",
        requiresRuntime: "ollama",
        runtimeDisplayName: "Ollama",
        runtimeReady: false,
        removable: true,
      }),
    ],
    fleet: [
      { hostname: "studio", computer: "Studio", identifier: "blender", displayName: "Blender", toolCount: 1, online: true },
      { hostname: "old-laptop", computer: "old-laptop", identifier: "notes", displayName: "notes", toolCount: 3, online: false },
    ],
    registry: [
      decodeRegistryServer({
        name: "io.acme/notes",
        title: "Acme Notes",
        description: "Search and write your Acme notes.",
        version: "1.2.0",
        publisher: "acme",
        options: [
          {
            index: 0,
            kind: "package",
            registryType: "npm",
            identifier: "@acme/notes-mcp",
            version: "1.2.0",
            transport: "stdio",
            installCommand: "npm install -g @acme/notes-mcp@1.2.0",
            command: "notes-mcp",
            arguments: ["--stdio"],
            environment: [
              { name: "NOTES_TOKEN", description: "Your API token", required: true, secret: true },
              { name: "NOTES_REGION", description: "Data region", required: true, default: "eu" },
            ],
            supported: true,
          },
          { index: 1, kind: "package", registryType: "oci", identifier: "acme/notes", supported: false, refusal: "containers are not supported here" },
        ],
      }),
      decodeRegistryServer({
        name: "io.acme/weather",
        version: "0.3.1",
        publisher: "acme",
        options: [
          {
            index: 0,
            kind: "remote",
            transport: "streamable-http",
            url: "https://weather.acme.test/mcp",
            headers: [{ name: "X-Api-Key", required: true, secret: true }],
            supported: true,
          },
        ],
      }),
      decodeRegistryServer({ name: "io.bare/empty", version: "0.0.1", publisher: "bare" }),
    ],
    candidates: [
      decodeImportCandidate({
        identifier: "claude-desktop/everything",
        client: "Claude Desktop",
        path: "/home/ada/.config/Claude/claude_desktop_config.json",
        name: "everything",
        transport: { type: "stdio", command: "npx", arguments: ["-y", "@modelcontextprotocol/server-everything"] },
        package: { registryType: "npm", identifier: "@modelcontextprotocol/server-everything", version: "2025.1.1" },
        pinnedNow: true,
        installCommand: "npm install -g @modelcontextprotocol/server-everything@2025.1.1",
        warnings: ["started with npx: installed once, pinned, instead"],
      }),
      decodeImportCandidate({
        identifier: "cursor/linear",
        client: "Cursor",
        path: "/home/ada/.cursor/mcp.json",
        name: "linear",
        transport: { type: "http", url: "https://mcp.linear.test/sse", headers: set(["Authorization"]) },
        disabled: true,
      }),
      decodeImportCandidate({
        identifier: "vscode/broken",
        client: "VS Code",
        path: "/home/ada/.config/Code/User/mcp.json",
        name: "broken",
        transport: { type: "stdio", command: "/opt/missing/server" },
        refusal: "its command does not exist on this device",
      }),
      decodeImportCandidate({
        identifier: "codex/filesystem",
        client: "Codex",
        path: "/home/ada/.codex/config.toml",
        name: "filesystem",
        transport: { type: "stdio", command: "npx", arguments: ["-y", "@modelcontextprotocol/server-filesystem@2025.1.1"] },
        alreadyAdded: true,
      }),
    ],
    importRefusals: { "cursor/linear": "the address answered 401 — sign in to Linear in Cursor first" },
    secrets: new Map(),
  };
}

const states = new WeakMap<Fixtures, ToolServerState>();

export function toolServerState(fixtures: Fixtures): ToolServerState {
  let state = states.get(fixtures);
  if (!state) {
    state = initialToolServers();
    states.set(fixtures, state);
  }
  return state;
}

const wireSetMap = (map: Record<string, boolean>) => Object.fromEntries(Object.entries(map).map(([k, v]) => [k, { set: v }]));

/** A server as the daemon sends it: environment and headers as {name: {set}}. */
export function wireToolServer(server: ToolServer): unknown {
  return {
    ...server,
    transport: { ...server.transport, environment: wireSetMap(server.transport.environment), headers: wireSetMap(server.transport.headers) },
  };
}

export function toolServersAnswer(state: ToolServerState): unknown {
  return { toolServers: state.servers.map(wireToolServer), fleetToolServers: state.fleet };
}

const isSet = (values: Record<string, string>) =>
  Object.fromEntries(Object.entries(values).map(([name, value]) => [name, value !== ""]));

/** A new server of this device; the typed values are kept apart. */
export function addServer(
  state: ToolServerState,
  fields: Partial<ToolServer> & { identifier: string; displayName: string },
  environment: Record<string, string>,
  headers: Record<string, string>,
): ToolServer {
  const server = decodeToolServer({ removable: true, installed: true, ...fields });
  server.transport = { ...server.transport, environment: isSet(environment), headers: isSet(headers) };
  state.servers.push(server);
  state.secrets.set(server.identifier, { environment, headers });
  return server;
}

export const registryInstallPlan = (command: string) =>
  decodeInstallPlan({ manager: "npm", steps: [{ display: command }], command, available: true });
