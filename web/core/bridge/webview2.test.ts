import { describe, expect, it } from "vitest";
import { APP_ORIGIN, BRIDGE_KEY_PROPERTY, createWebView2Host, type WebView2Scope } from "./webview2";

const KEY = "c0ffee".repeat(8);

interface FakeWebView {
  posted: string[];
  listeners: ((event: { data: unknown }) => void)[];
  postMessage(message: unknown): void;
  addEventListener(type: "message", listener: (event: { data: unknown }) => void): void;
}

function fakeWebView(): FakeWebView {
  const view: FakeWebView = {
    posted: [],
    listeners: [],
    postMessage: (message) => void view.posted.push(message as string),
    addEventListener: (_type, listener) => void view.listeners.push(listener),
  };
  return view;
}

function topScope(overrides: Partial<WebView2Scope> & Record<string, unknown> = {}) {
  const webview = fakeWebView();
  const scope: WebView2Scope & Record<string, unknown> = {
    chrome: { webview },
    location: { origin: APP_ORIGIN },
    [BRIDGE_KEY_PROPERTY]: KEY,
    ...overrides,
  };
  scope.self = scope;
  if (!("top" in overrides)) scope.top = scope;
  return { scope, webview };
}

function connected() {
  const { scope, webview } = topScope();
  const host = createWebView2Host(scope)!;
  expect(host).toBeDefined();
  const send = (data: unknown) => webview.listeners.forEach((listener) => listener({ data }));
  const lastCall = () => JSON.parse(webview.posted.at(-1)!) as Record<string, unknown>;
  return { scope, webview, host, send, lastCall };
}

describe("where the WebView2 bridge is set up", () => {
  it.each([
    ["no chrome object", { chrome: undefined }],
    ["chrome without a web view", { chrome: {} }],
    ["a web view without postMessage", { chrome: { webview: { addEventListener() {} } as never } }],
    ["a child frame of the application's page", { top: {} }],
    ["a page of another origin", { location: { origin: "https://example.test" } }],
    ["the application's name over plain http", { location: { origin: "http://localhost" } }],
    ["no secret", { [BRIDGE_KEY_PROPERTY]: undefined }],
    ["an empty secret", { [BRIDGE_KEY_PROPERTY]: "" }],
    ["a secret that is not text", { [BRIDGE_KEY_PROPERTY]: 42 }],
  ])("%s: no bridge, nothing posted or listened to", (_name, overrides) => {
    const { scope, webview } = topScope(overrides as Partial<WebView2Scope>);
    expect(createWebView2Host(scope)).toBeUndefined();
    expect(webview.posted).toEqual([]);
    expect(webview.listeners).toEqual([]);
  });

  it("a frame or a foreign page leaves the secret where it found it", () => {
    for (const overrides of [{ top: {} }, { location: { origin: "https://example.test" } }]) {
      const { scope } = topScope(overrides);
      createWebView2Host(scope);
      expect(scope[BRIDGE_KEY_PROPERTY]).toBe(KEY);
    }
  });

  it("the top frame of the application's page takes the secret out of the window", () => {
    const { scope } = connected();
    expect(BRIDGE_KEY_PROPERTY in scope).toBe(false);
  });
});

describe("calls over the WebView2 bridge", () => {
  it("posts the call as text that begins with the secret, and resolves with the JSON answer", async () => {
    const { webview, host, send, lastCall } = connected();
    const answer = host.invoke("set_start_at_login", { enabled: true });
    // The host reads the id right after the key, without parsing the whole call.
    expect(webview.posted[0]!.startsWith(`{"key":"${KEY}","id":1,`)).toBe(true);
    expect(lastCall()).toEqual({ key: KEY, id: 1, cmd: "set_start_at_login", args: { enabled: true } });
    send({ id: 1, json: true });
    await expect(answer).resolves.toBe(true);
  });

  it("matches answers to calls by id, in any order, and ignores what it cannot place", async () => {
    const { host, send } = connected();
    const first = host.invoke("agent_control_token");
    const second = host.invoke("installed_as_appimage");
    for (const stray of [null, "text", [1], { id: 99, json: 1 }, { id: "2", json: 1 }, { json: 1 }])
      send(stray);
    send({ id: 2, json: false });
    send({ id: 1, json: "token" });
    send({ id: 1, json: "a second answer to a settled call" });
    await expect(second).resolves.toBe(false);
    await expect(first).resolves.toBe("token");
  });

  it.each([
    ["a failure text", { error: "Command nope not found" }, "Command nope not found"],
    ["an answer of no known shape", { result: 1 }, "the host sent an answer the page cannot read"],
  ])("rejects with an Error on %s", async (_name, reply, message) => {
    const { host, send } = connected();
    const answer = host.invoke("nope");
    send({ id: 1, ...reply });
    const failure = await answer.catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe(message);
  });

  it("sends raw bytes as base64 and turns a bytes answer into a Uint8Array", async () => {
    const { host, send, lastCall } = connected();
    const answer = host.invoke("plugin:fs|write_file", { path: "x" }, { body: new Uint8Array([0, 1, 254, 255]) });
    expect(lastCall().body).toBe("AAH+/w==");
    send({ id: 1, bytes: "aGk=" });
    expect(Array.from((await answer) as Uint8Array)).toEqual([104, 105]);
  });

  it("rejects a call whose arguments cannot be written as JSON, without posting it", async () => {
    const { webview, host } = connected();
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    await expect(host.invoke("tray_update", { state: cyclic })).rejects.toBeInstanceOf(Error);
    expect(webview.posted).toEqual([]);
  });

  it("delivers channel messages to open channels only, and writes channels and resources by id", async () => {
    const { host, send, lastCall } = connected();
    const seen: unknown[] = [];
    const open = new host.Channel((message) => seen.push(["open", message]));
    const closed = new host.Channel((message) => seen.push(["closed", message]));
    closed.close();
    void host.invoke("plugin:updater|download", { onEvent: open, rid: new host.Resource(7) });
    expect(lastCall().args).toEqual({ onEvent: `__CHANNEL__:${open.id}`, rid: 7 });
    send({ channel: open.id, message: { event: "Progress" } });
    send({ channel: closed.id, message: "dropped" });
    send({ channel: 404, message: "nobody" });
    expect(seen).toEqual([["open", { event: "Progress" }]]);
  });

  it("closes a resource through the host", async () => {
    const { host, send, lastCall } = connected();
    const closing = new host.Resource(12).close();
    expect(lastCall()).toMatchObject({ cmd: "plugin:resources|close", args: { rid: 12 } });
    send({ id: 1, json: null });
    await expect(closing).resolves.toBeUndefined();
  });
});
