// A fetch with the daemon's bearer token added. Inside the web view it goes through the shell's
// native fetch (the daemon speaks no CORS), in a plain browser through the browser's own.
import { hostFetch } from "@/core/bridge/hostFetch";
import { inWebView } from "@/core/bridge/host";
import { getControlToken } from "./controlToken";

export async function authorizedFetch(url: string, options: RequestInit = {}): Promise<Response> {
  const token = await getControlToken();
  const headers = new Headers(options.headers);
  if (token !== null && !headers.has("Authorization")) headers.set("Authorization", `Bearer ${token}`);
  const send = inWebView() ? hostFetch : globalThis.fetch;
  return send(url, { ...options, headers });
}
