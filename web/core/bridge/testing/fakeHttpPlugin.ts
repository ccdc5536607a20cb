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

interface Body {
  reader: ReadableStreamDefaultReader<Uint8Array>;
  ahead?: Promise<ReadableStreamReadResult<Uint8Array>>;
}

/** The bytes with the end byte the native plugin adds: 1 when the body ended with them. */
function bodyAnswer(bytes: Uint8Array, ended: boolean): Uint8Array {
  const answer = new Uint8Array(bytes.byteLength + 1);
  answer.set(bytes);
  answer[bytes.byteLength] = ended ? 1 : 0;
  return answer;
}

/** The read's result when it settles before any timer could fire, as a body already at hand does. */
async function settledAtOnce<T>(read: Promise<T>): Promise<T | undefined> {
  let stop = () => {};
  const later = new Promise<undefined>((resolve) => {
    const timer = setTimeout(() => resolve(undefined), 0);
    stop = () => clearTimeout(timer);
  });
  try {
    return await Promise.race([read, later]);
  } finally {
    stop();
  }
}

export function installFakeHttpPlugin(
  host: FakeHost,
  respond: (request: HttpRequestSeen) => Response | Promise<Response>,
): HttpRequestSeen[] {
  const seen: HttpRequestSeen[] = [];
  const pending = new Map<number, Promise<Response>>();
  const bodies = new Map<number, Body>();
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
    // A body of nothing still has its end to read, as the native one does.
    const body = response.body ?? new ReadableStream<Uint8Array>({ start: (controller) => controller.close() });
    bodies.set(bodyRid, { reader: body.getReader() });
    const headers: [string, string][] = [];
    response.headers.forEach((value, name) => headers.push([name, value]));
    return { status: response.status, statusText: response.statusText, headers, rid: bodyRid };
  });
  host.handle("plugin:http|fetch_read_body", async (args) => {
    const rid = (args as { rid: number }).rid;
    const body = bodies.get(rid);
    if (!body) throw new Error(`no HTTP request with id ${rid}`);
    const current = await (body.ahead ?? body.reader.read());
    body.ahead = undefined;
    if (current.done) {
      bodies.delete(rid);
      return bodyAnswer(new Uint8Array(0), true);
    }
    // The native plugin says "ended" with the last bytes when the end is already known by then.
    const following = body.reader.read();
    following.catch(() => undefined);
    const known = await settledAtOnce(following);
    if (known?.done) {
      bodies.delete(rid);
      return bodyAnswer(current.value, true);
    }
    body.ahead = following;
    return bodyAnswer(current.value, false);
  });
  host.handle("plugin:http|fetch_cancel", () => null);
  host.handle("plugin:http|fetch_cancel_body", (args) => {
    const rid = (args as { rid: number }).rid;
    void bodies.get(rid)?.reader.cancel();
    bodies.delete(rid);
    return null;
  });
  return seen;
}
