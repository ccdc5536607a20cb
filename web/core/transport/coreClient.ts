// The core client: most endpoints. A refused answer fails with the daemon's raw words and the
// path it was asked for.
import { STANDARD_TIMEOUT_MS } from "./timeouts";
import { jsonInit, readText, timedFetch } from "./timedFetch";

export async function coreRequest(path: string, init: RequestInit, timeoutMs: number): Promise<string> {
  const { response, value: text } = await timedFetch(path, init, timeoutMs, readText);
  if (response.status < 200 || response.status > 299) {
    throw new Error(`agent answered ${response.status} on ${path}: ${text}`);
  }
  return text;
}

/** The answer parsed as JSON (null when empty); a body that is not JSON fails. */
export async function coreGet(path: string): Promise<unknown> {
  const text = await coreRequest(path, { method: "GET" }, STANDARD_TIMEOUT_MS);
  return text === "" ? null : JSON.parse(text);
}

export const corePost = (path: string, body: unknown) =>
  coreRequest(path, jsonInit("POST", body ?? null), STANDARD_TIMEOUT_MS);

export const corePatch = (path: string, body: unknown) =>
  coreRequest(path, jsonInit("PATCH", body ?? null), STANDARD_TIMEOUT_MS);

export const coreDelete = (path: string) => coreRequest(path, { method: "DELETE" }, STANDARD_TIMEOUT_MS);
