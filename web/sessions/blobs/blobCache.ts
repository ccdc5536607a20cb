// Full payloads behind blob references, fetched once per page: every view that asks for the same
// blob shares one request, and a failed request is forgotten so that the next ask tries again.
import { apiGetBlob, apiGetTextBlob } from "@/core/api/sessions";
import type { BinaryAnswer } from "@/core/transport/apiClients";
import type { TextOrBlob } from "@/sessions/transcript";

const texts = new Map<string, Promise<string>>();
const binaries = new Map<string, Promise<BinaryAnswer>>();

function cached<T>(cache: Map<string, Promise<T>>, key: string, start: () => Promise<T>): Promise<T> {
  const held = cache.get(key);
  if (held) return held;
  const request = start();
  cache.set(key, request);
  request.catch(() => {
    if (cache.get(key) === request) cache.delete(key);
  });
  return request;
}

const blobKey = (node: string, identifier: string, blob: string) => `${node}/${identifier}/${blob}`;

/** The whole text: a plain text at once, a reference's blob decoded as UTF-8. */
export function fetchBlobText(node: string, identifier: string, value: TextOrBlob): Promise<string> {
  if (typeof value === "string") return Promise.resolve(value);
  const blob = value.tesselynBlob;
  return cached(texts, blobKey(node, identifier, blob), () => apiGetTextBlob(node, identifier, blob));
}

/** The blob's bytes and the content type the daemon gave them. */
export function fetchBlobBytes(node: string, identifier: string, blob: string): Promise<BinaryAnswer> {
  return cached(binaries, blobKey(node, identifier, blob), () => apiGetBlob(node, identifier, blob));
}
