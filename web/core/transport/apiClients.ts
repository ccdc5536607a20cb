// The gateway and session clients: JSON in, JSON out, refusals as ApiError or
// MissingEndpointError in the daemon's own words.
import { parseJsonOrNull, refusal } from "./errors";
import { GATEWAY_WRITE_TIMEOUT_MS, SESSION_WRITE_TIMEOUT_MS, STANDARD_TIMEOUT_MS } from "./timeouts";
import { jsonInit, readText, timedFetch } from "./timedFetch";

async function jsonRequest(
  method: string,
  path: string,
  body: unknown,
  timeoutMs: number,
  nestedMessage: boolean,
): Promise<unknown> {
  const { response, value: text } = await timedFetch(path, jsonInit(method, body), timeoutMs, readText);
  const parsed = parseJsonOrNull(text);
  if (response.status < 200 || response.status > 299) {
    throw refusal(response.status, text, parsed, path, nestedMessage);
  }
  return parsed;
}

/** Runtimes and their models, the model directory, gateway keys, integrations. */
export function gatewayRequest(method: string, path: string, body?: unknown): Promise<unknown> {
  const timeout = method === "GET" ? STANDARD_TIMEOUT_MS : GATEWAY_WRITE_TIMEOUT_MS;
  return jsonRequest(method, path, body, timeout, true);
}

/** MCP tool servers; a registry search may take as long as a write. */
export function toolServerRequest(method: string, path: string, body?: unknown): Promise<unknown> {
  const long = method !== "GET" || path.includes("registry");
  return jsonRequest(method, path, body, long ? GATEWAY_WRITE_TIMEOUT_MS : STANDARD_TIMEOUT_MS, false);
}

/** Sessions, folders, repositories, tunnels, ports. */
export function sessionRequest(method: string, path: string, body?: unknown, timeoutMs?: number): Promise<unknown> {
  const standard = method === "GET" ? STANDARD_TIMEOUT_MS : SESSION_WRITE_TIMEOUT_MS;
  return jsonRequest(method, path, body, timeoutMs ? timeoutMs : standard, false);
}

export interface BinaryAnswer {
  bytes: Uint8Array;
  contentType: string;
}

/** Session blobs and files, read whole as bytes. */
export async function sessionBinaryGet(path: string, timeoutMs: number): Promise<BinaryAnswer> {
  const { value } = await timedFetch(path, { method: "GET" }, timeoutMs, async (response) => {
    if (response.status < 200 || response.status > 299) {
      const text = await response.text().catch(() => "");
      const named = path.split("?")[0] ?? path;
      throw refusal(response.status, text, parseJsonOrNull(text), named, false);
    }
    const bytes = new Uint8Array(await response.arrayBuffer());
    return { bytes, contentType: response.headers.get("content-type") ?? "" };
  });
  return value;
}
