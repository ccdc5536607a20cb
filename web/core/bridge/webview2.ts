// The bridge inside the Windows web view, whose only channel to the host is
// `window.chrome.webview`: the page posts text with postMessage, the host answers with messages
// on its "message" event. Linux injects a ready-made global instead (see host.ts).
//
// Page to host, one text per call (the Linux bridge's call, with the key first, plus an id right
// after it, where the host reads it without parsing the whole call):
//   {"key": "<per-run secret>", "id": <n>, "cmd": "<command>", "args": {...}, "body": "<base64>"}
// Host to page, one JSON message each:
//   {"id": <n>, "json": <value>} | {"id": <n>, "bytes": "<base64>"} | {"id": <n>, "error": "<text>"}
//   {"channel": <id>, "message": <value>}   a message for a Channel
//
// The secret is left by the host's document-start script as the window property named below;
// the transport takes it once and removes it. Nothing is set up (no listener, no post, the
// secret left alone) unless this is the top frame of the application's own page: the same
// script also runs in frames, and the host takes messages from the top document only.
import { isJsonObject } from "@/core/transport/errors";
import { base64ToBytes, bytesToBase64 } from "@/core/host/base64";
import type { HostChannel, HostGlobal, HostResource, InvokeOptions } from "./hostGlobal";

/** Where the application's page is served from inside the Windows web view. */
export const APP_ORIGIN = "tesselyn://localhost";
export const BRIDGE_KEY_PROPERTY = "__TESSELYN_BRIDGE_KEY__";

interface WebViewMessageEvent {
  data: unknown;
}

export interface ChromeWebView {
  postMessage(message: unknown): void;
  addEventListener(type: "message", listener: (event: WebViewMessageEvent) => void): void;
}

/** The parts of a window the transport reads. */
export interface WebView2Scope {
  chrome?: { webview?: ChromeWebView };
  location?: { origin: string };
  self?: unknown;
  top?: unknown;
}

type Reply = { id: number } & ({ json: unknown } | { bytes: string } | { error: string });

function takeKey(scope: WebView2Scope): string | undefined {
  const holder = scope as Record<string, unknown>;
  const key = holder[BRIDGE_KEY_PROPERTY];
  try {
    delete holder[BRIDGE_KEY_PROPERTY];
  } catch {
    // A property the page cannot delete stays; the transport still works with what it read.
  }
  return typeof key === "string" && key.length > 0 ? key : undefined;
}

function webViewOf(scope: WebView2Scope, appOrigin: string): ChromeWebView | undefined {
  const webview = scope.chrome?.webview;
  if (!webview || typeof webview.postMessage !== "function" || typeof webview.addEventListener !== "function")
    return undefined;
  if (scope.top === undefined || scope.top !== scope.self) return undefined;
  if (scope.location?.origin !== appOrigin) return undefined;
  return webview;
}

/**
 * The host global over `chrome.webview`, or undefined when this scope is not the top frame of
 * the application's page, has no web view channel, or was given no secret.
 */
export function createWebView2Host(scope: WebView2Scope, appOrigin: string = APP_ORIGIN): HostGlobal | undefined {
  const found = webViewOf(scope, appOrigin);
  if (!found) return undefined;
  const webview: ChromeWebView = found;
  const key = takeKey(scope);
  if (!key) return undefined;

  const pending = new Map<number, { resolve(value: unknown): void; reject(failure: Error): void }>();
  const channels = new Map<number, HostChannel>();
  let nextCall = 1;
  let nextChannel = 1;

  webview.addEventListener("message", (event) => {
    const data = event.data;
    if (!isJsonObject(data)) return;
    if (typeof data.channel === "number") {
      channels.get(data.channel)?.onmessage(data.message);
      return;
    }
    if (typeof data.id !== "number") return;
    const call = pending.get(data.id);
    if (!call) return;
    pending.delete(data.id);
    const reply = data as Reply;
    if ("error" in reply && typeof reply.error === "string") call.reject(new Error(reply.error));
    else if ("bytes" in reply && typeof reply.bytes === "string") call.resolve(base64ToBytes(reply.bytes));
    else if ("json" in reply) call.resolve(reply.json);
    else call.reject(new Error("the host sent an answer the page cannot read"));
  });

  function invoke(command: string, args?: unknown, options?: InvokeOptions): Promise<unknown> {
    let text: string;
    const id = nextCall++;
    try {
      const call: Record<string, unknown> = { key, id, cmd: String(command), args: args === undefined ? {} : args };
      const body = options?.body;
      if (body !== undefined && body !== null)
        call.body = bytesToBase64(body instanceof Uint8Array ? body : new Uint8Array(body));
      text = JSON.stringify(call);
    } catch (failure) {
      return Promise.reject(failure instanceof Error ? failure : new Error(String(failure)));
    }
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      webview.postMessage(text);
    });
  }

  class Channel implements HostChannel {
    readonly id = nextChannel++;
    onmessage: (message: unknown) => void;
    constructor(onmessage?: (message: unknown) => void) {
      this.onmessage = typeof onmessage === "function" ? onmessage : () => undefined;
      channels.set(this.id, this);
    }
    close() {
      channels.delete(this.id);
    }
    toJSON() {
      return `__CHANNEL__:${this.id}`;
    }
  }

  class Resource implements HostResource {
    constructor(readonly rid: number) {}
    async close() {
      await invoke("plugin:resources|close", { rid: this.rid });
    }
    toJSON() {
      return this.rid;
    }
  }

  return Object.freeze({ invoke, Channel, Resource });
}
