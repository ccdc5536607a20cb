// The MCP tool servers of this device: listing, switching, sharing, installing, stopping and
// removing them, and adding them from the MCP Registry, from other applications or by hand.
import { toolServerRequest } from "@/core/transport/apiClients";
import {
  decodeImportResult,
  decodeImportScan,
  decodeRegistryServer,
  decodeToolServer,
  decodeToolServersAnswer,
  type ImportResult,
  type ImportScan,
  type RegistryServer,
  type ToolServer,
  type ToolServersAnswer,
} from "@/core/records/toolServers";
import { asListAt, asObject } from "@/core/records/decode";
import { answered, segments } from "./request";

const base = "/api/tool-servers";

export const apiListToolServers = async (): Promise<ToolServersAnswer> =>
  decodeToolServersAnswer(await toolServerRequest("GET", base));

export type ToolServerChange = { enabled: boolean } | { shared: boolean };

export const apiUpdateToolServer = async (id: string, change: ToolServerChange): Promise<ToolServer> =>
  decodeToolServer(asObject(await toolServerRequest("PUT", segments(base, id), change)).toolServer);

export const apiRemoveToolServer = async (id: string): Promise<void> =>
  answered(toolServerRequest("DELETE", segments(base, id)));

/** Progress arrives later in the server's `install` job. */
export const apiInstallToolServer = async (id: string): Promise<void> =>
  answered(toolServerRequest("POST", `${segments(base, id)}/install`, {}));

export const apiStopToolServer = async (id: string): Promise<ToolServer> =>
  decodeToolServer(asObject(await toolServerRequest("POST", `${segments(base, id)}/stop`, {})).toolServer);

export const apiSearchRegistry = async (search: string): Promise<RegistryServer[]> =>
  asListAt(
    await toolServerRequest("GET", `${base}/registry?search=${encodeURIComponent(search.trim())}`),
    "servers",
    decodeRegistryServer,
  );

export interface RegistryAddition {
  name: string;
  version: string;
  /** The option's index. */
  option: number;
  environment: Record<string, string>;
  headers: Record<string, string>;
  /** Sent only for an option with missing arguments. */
  arguments?: string[];
}

export type CustomTransport =
  | { type: "stdio"; command: string; arguments: string[]; environment: Record<string, string> }
  | { type: "http"; url: string; headers: Record<string, string> };

export interface CustomAddition {
  displayName: string;
  transport: CustomTransport;
}

/** Typed secret values travel only in this request's body. */
export const apiAddToolServer = async (
  addition: { registry: RegistryAddition } | { custom: CustomAddition },
): Promise<ToolServer> => decodeToolServer(asObject(await toolServerRequest("POST", base, addition)).toolServer);

export const apiScanImports = async (): Promise<ImportScan> =>
  decodeImportScan(await toolServerRequest("POST", `${base}/import/scan`, {}));

export const apiImportToolServers = async (candidates: string[]): Promise<ImportResult> =>
  decodeImportResult(await toolServerRequest("POST", `${base}/import`, { candidates }));
