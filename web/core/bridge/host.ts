// The one place that touches the global the desktop shell injects into the page (Linux), or the
// Windows web view's channel (webview2.ts). Every other module reaches the native side through
// the functions below, so a plain browser (where neither exists) only has to be handled here and
// in the wrappers.
import type { HostChannel, HostGlobal, HostResource, InvokeOptions } from "./hostGlobal";
import { createWebView2Host, type WebView2Scope } from "./webview2";

const GLOBAL_NAME = "__TESSELYN_HOST__";

// The Windows transport, made at most once per window: it takes the host's secret when made.
const webView2Hosts = new WeakMap<object, HostGlobal | undefined>();

function webView2Host(scope: object): HostGlobal | undefined {
  if (!webView2Hosts.has(scope)) {
    const host = createWebView2Host(scope as WebView2Scope);
    webView2Hosts.set(scope, host);
    // Published under the name the Linux host injects, for the host's own document-start scripts
    // (the Notification interface), which run before this page made its transport.
    if (host) Object.defineProperty(scope, GLOBAL_NAME, { value: host, writable: false, configurable: false });
  }
  return webView2Hosts.get(scope);
}

function hostGlobal(): HostGlobal | undefined {
  if (typeof window === "undefined") return undefined;
  const value = (window as unknown as Record<string, unknown>)[GLOBAL_NAME];
  if (value !== null && typeof value === "object" && typeof (value as HostGlobal).invoke === "function")
    return value as HostGlobal;
  return webView2Host(window);
}

/** True exactly when the page runs inside the application's web view. */
export function inWebView(): boolean {
  return hostGlobal() !== undefined;
}

function requireHost(): HostGlobal {
  const host = hostGlobal();
  if (!host) throw new Error("not running inside the Tesselyn window");
  return host;
}

/** Calls a host or plugin command; rejects with an Error whose message is the host's text. */
export async function invoke<T>(command: string, args?: unknown, options?: InvokeOptions): Promise<T> {
  const host = requireHost();
  try {
    return (await host.invoke(command, args, options)) as T;
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(String(failure));
  }
}

/** A new channel whose messages reach `onmessage` in the order the native side sent them. */
export function createChannel<T>(onmessage: (message: T) => void): HostChannel<T> {
  const host = requireHost();
  return new host.Channel(onmessage as (message: unknown) => void) as HostChannel<T>;
}

/** Wraps a native handle number so that it can be released with `close`. */
export function hostResource(rid: number): HostResource {
  return new (requireHost().Resource)(rid);
}
