// A page that puts the transport, the streams and the guest modules within reach of browser
// tests, bundled by the same build as the application.
import { appVersion } from "@/core/bridge/guest";
import { inWebView } from "@/core/bridge/host";
import { gatewayRequest, sessionBinaryGet, sessionRequest } from "@/core/transport/apiClients";
import { coreGet, corePost } from "@/core/transport/coreClient";
import { ApiError, MissingEndpointError } from "@/core/transport/errors";
import { CancelToken } from "@/core/streams/cancelToken";
import { subscribeEvents } from "@/core/streams/eventStream";
import { postStream } from "@/core/streams/postStream";
import { streamSessionEvents } from "@/core/streams/sessionEvents";

/** A failure as plain data that survives the trip out of the page. */
function described(failure: unknown) {
  const kind = failure instanceof MissingEndpointError ? "missing" : failure instanceof ApiError ? "api" : "error";
  return {
    kind,
    message: failure instanceof Error ? failure.message : String(failure),
    status: failure instanceof ApiError ? failure.status : null,
  };
}

const settle = <T>(work: Promise<T>) =>
  work.then(
    (value) => ({ ok: true as const, value }),
    (failure: unknown) => ({ ok: false as const, failure: described(failure) }),
  );

const received: unknown[] = [];
let subscription: { stop(): void } | null = null;

const harness = {
  received,
  inWebView,
  appVersion: () => settle(appVersion()),
  coreGet: (path: string) => settle(coreGet(path)),
  corePost: (path: string, body: unknown) => settle(corePost(path, body)),
  gateway: (method: string, path: string, body?: unknown) => settle(gatewayRequest(method, path, body)),
  session: (method: string, path: string, body?: unknown) => settle(sessionRequest(method, path, body)),
  binary: (path: string) =>
    settle(sessionBinaryGet(path, 60_000).then((a) => ({ text: new TextDecoder().decode(a.bytes), contentType: a.contentType }))),
  postStream: async (path: string, body: unknown) => {
    const events: unknown[] = [];
    const outcome = await postStream(path, body, new CancelToken(), (name, value) => events.push([name, value]));
    return { outcome, events };
  },
  subscribe: (channels: string[]) => {
    subscription = subscribeEvents(channels, {
      onChannel: (channel, payload) => received.push(["channel", channel, payload]),
      onReachability: (reachable) => received.push(["reachable", reachable]),
      onUnsupported: () => received.push(["unsupported"]),
    });
  },
  unsubscribe: () => subscription?.stop(),
  sessionEvents: async (node: string, id: string, from: number) => {
    const events: [number, string, string][] = [];
    const ends: string[] = [];
    await streamSessionEvents(
      node,
      id,
      from,
      new AbortController().signal,
      (e) => {
        events.push([e.sequence, e.kind, new TextDecoder().decode(e.data)]);
        received.push(["session-event", e.sequence]);
      },
      (text) => ends.push(text),
    );
    return { events, ends };
  },
};

declare global {
  interface Window {
    harness: typeof harness;
  }
}
window.harness = harness;
document.body.dataset.ready = "true";
