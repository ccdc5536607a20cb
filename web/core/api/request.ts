// Small steps that many daemon operations share: a core request whose answer is decoded, and
// the path of an operation on another device of the network.

import { coreGet, corePost } from "@/core/transport/coreClient";

/** GET through the core client, the answer decoded (an empty answer decodes as null). */
export async function coreGetDecoded<T>(path: string, decode: (value: unknown) => T): Promise<T> {
  return decode(await coreGet(path));
}

/** POST through the core client, the answer's text parsed as JSON (an empty answer fails) and decoded. */
export async function corePostDecoded<T>(path: string, body: unknown, decode: (value: unknown) => T): Promise<T> {
  return decode(JSON.parse(await corePost(path, body)));
}

/** Discards the answer of an operation whose answer nothing reads. */
export async function answered(request: Promise<unknown>): Promise<void> {
  await request;
}

/**
 * One value as one path segment, encoded as a URI component. "." and ".." are refused: encoding
 * leaves them as they are and the address would then climb to another endpoint of the daemon
 * (a model named "../../gateway/keys/k" must not turn a delete into revoking a key).
 */
export function segment(value: string): string {
  if (value === "." || value === "..") throw new Error(`"${value}" cannot be placed in a request path`);
  return encodeURIComponent(value);
}

/** A path that addresses another device: "/api/setup" on studio becomes "/api/nodes/studio/setup". */
export function onNode(node: string, path: string): string {
  return `/api/nodes/${segment(node)}${path.slice("/api".length)}`;
}

/** The path on this device (no node, or an empty one) or on the named device. */
export const at = (node: string | undefined, path: string): string => (node ? onNode(node, path) : path);

/** Several path segments, each encoded as one URI component, joined behind a fixed prefix. */
export function segments(prefix: string, ...values: string[]): string {
  return [prefix, ...values.map(segment)].join("/");
}
