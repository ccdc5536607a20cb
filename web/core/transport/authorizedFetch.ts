// A fetch with the daemon's bearer token added. Inside the web view it goes through the shell's
// native fetch (the daemon speaks no CORS), in a plain browser through the browser's own.
import { hostFetch } from "@/core/bridge/hostFetch";
import { inWebView } from "@/core/bridge/host";
import { getControlToken, renewControlToken } from "./controlToken";

const UNAUTHORIZED = 401;

function send(url: string, options: RequestInit, token: string | null): Promise<Response> {
  const headers = new Headers(options.headers);
  if (token !== null) headers.set("Authorization", `Bearer ${token}`);
  const fetching = inWebView() ? hostFetch : globalThis.fetch;
  return fetching(url, { ...options, headers });
}

/**
 * A 401 to the control token may mean that the daemon restarted and wrote a new one: the host
 * is asked again and, when it has another token, the request is sent once more with it. A
 * caller's own Authorization header is its own affair and is never replaced or retried.
 */
export async function authorizedFetch(url: string, options: RequestInit = {}): Promise<Response> {
  const token = await getControlToken();
  if (new Headers(options.headers).has("Authorization")) return send(url, options, null);
  const response = await send(url, options, token);
  // Without a token the host was asked just now (no answer is kept), so there is nothing newer.
  if (response.status !== UNAUTHORIZED || token === null) return response;
  const renewed = await renewControlToken(token);
  if (renewed === null || renewed === token) return response;
  void response.body?.cancel().catch(() => undefined);
  return send(url, options, renewed);
}
