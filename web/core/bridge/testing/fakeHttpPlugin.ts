// Serves the shell's HTTP plugin commands on a fake host from an ordinary fetch-like function,
// chunk by chunk, as the native plugin would.
import type { FakeHost } from "./fakeHost";

interface ClientConfig {
  method: string;
  url: string;
  headers: [string, string][];
}

export interface HttpRequestSeen {
  method: string;
  url: string;
  headers: Headers;
  body: string | null;
}

export function installFakeHttpPlugin(
  host: FakeHost,
  respond: (request: HttpRequestSeen) => Response | Promise<Response>,
): HttpRequestSeen[] {
  const seen: HttpRequestSeen[] = [];
  const pending = new Map<number, Promise<Response>>();
  const bodies = new Map<number, ReadableStreamDefaultReader<Uint8Array>>();
  let next = 100;

  host.handle("plugin:http|fetch", (args, options) => {
    const { clientConfig } = args as { clientConfig: ClientConfig };
    const request: HttpRequestSeen = {
      method: clientConfig.method,
      url: clientConfig.url,
      headers: new Headers(clientConfig.headers),
      body: options?.body ? new TextDecoder().decode(options.body) : null,
    };
    seen.push(request);
    const rid = next++;
    pending.set(rid, Promise.resolve(respond(request)));
    return rid;
  });
  host.handle("plugin:http|fetch_send", async (args) => {
    const { rid } = args as { rid: number };
    const response = await pending.get(rid)!;
    pending.delete(rid);
    const bodyRid = next++;
    if (response.body) bodies.set(bodyRid, response.body.getReader());
    const headers: [string, string][] = [];
    response.headers.forEach((value, name) => headers.push([name, value]));
    return { status: response.status, statusText: response.statusText, headers, rid: bodyRid };
  });
  host.handle("plugin:http|fetch_read_body", async (args) => {
    const reader = bodies.get((args as { rid: number }).rid);
    if (!reader) return new Uint8Array(0);
    const { done, value } = await reader.read();
    return done ? new Uint8Array(0) : value;
  });
  host.handle("plugin:http|fetch_cancel", () => null);
  host.handle("plugin:http|fetch_cancel_body", (args) => {
    const rid = (args as { rid: number }).rid;
    void bodies.get(rid)?.cancel();
    bodies.delete(rid);
    return null;
  });
  return seen;
}
