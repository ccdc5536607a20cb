// One daemon request with a time-out that covers the answer and the reading of its body. A
// time-out aborts the request, which then fails with the fetch facility's own abort error.
import { authorizedFetch } from "./authorizedFetch";
import { daemonBaseUrl } from "./daemon";

export async function timedFetch<T>(
  path: string,
  init: RequestInit,
  timeoutMs: number,
  read: (response: Response) => Promise<T>,
): Promise<{ response: Response; value: T }> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const response = await authorizedFetch(daemonBaseUrl + path, { ...init, signal: controller.signal });
    return { response, value: await read(response) };
  } finally {
    clearTimeout(timer);
  }
}

export const readText = (response: Response) => response.text();

/** JSON body headers and text, or nothing when there is no body. */
export function jsonInit(method: string, body?: unknown): RequestInit {
  if (body === undefined) return { method };
  return { method, headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) };
}
