import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { gatewayRequest, sessionBinaryGet, sessionRequest } from "./apiClients";
import { coreDelete, coreGet, corePatch, corePost, coreRequest } from "./coreClient";
import { ApiError, MissingEndpointError } from "./errors";

let answer: () => Response;
let requests: Request[];
let signals: AbortSignal[];

beforeEach(() => {
  requests = [];
  signals = [];
  answer = () => new Response("");
  vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
    requests.push(new Request(url, init));
    if (init.signal) signals.push(init.signal);
    return answer();
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const reply = (status: number, body: string, headers?: Record<string, string>) => () =>
  new Response(body === "" && [204].includes(status) ? null : body, { status, headers });

describe("core client", () => {
  it.each([
    ["empty 200 reads as null", reply(200, ""), null],
    ["JSON 200 is parsed", reply(200, '{"a":[1]}'), { a: [1] }],
  ])("coreGet: %s", async (_n, a, expected) => {
    answer = a;
    await expect(coreGet("/api/status")).resolves.toEqual(expected);
  });

  it("coreGet fails with the JSON parser's error on a body that is not JSON", async () => {
    answer = reply(200, "<html>");
    await expect(coreGet("/api/status")).rejects.toBeInstanceOf(SyntaxError);
  });

  it.each([
    [500, "", "agent answered 500 on /api/nodes?x=1: "],
    [409, "edited since you opened it", "agent answered 409 on /api/nodes?x=1: edited since you opened it"],
    [404, '{"error":"no"}', 'agent answered 404 on /api/nodes?x=1: {"error":"no"}'],
    [199, "early", "agent answered 199 on /api/nodes?x=1: early"],
  ])("a %i answer fails with the path and the raw body", async (status, body, message) => {
    answer = () => ({ status, text: async () => body, headers: new Headers() }) as Response;
    const failure = await coreGet("/api/nodes?x=1").catch((e: Error) => e);
    expect(failure).toBeInstanceOf(Error);
    expect(failure).not.toBeInstanceOf(ApiError);
    expect((failure as Error).message).toBe(message);
  });

  it.each([
    ["POST", () => corePost("/api/enroll", { name: "n" }), '{"name":"n"}'],
    ["PATCH", () => corePatch("/api/conversations/c%2F1", { title: "t" }), '{"title":"t"}'],
  ])("%s sends the body as JSON and returns the raw answer", async (method, call, body) => {
    answer = reply(200, "not json at all");
    await expect(call()).resolves.toBe("not json at all");
    expect(requests[0]!.method).toBe(method);
    expect(requests[0]!.headers.get("content-type")).toBe("application/json");
    expect(await requests[0]!.text()).toBe(body);
  });

  it("DELETE sends neither body nor content type", async () => {
    await coreDelete("/api/conversations/1");
    expect(requests[0]!.url).toBe("http://127.0.0.1:36121/api/conversations/1");
    expect(requests[0]!.method).toBe("DELETE");
    expect(requests[0]!.headers.has("content-type")).toBe(false);
    expect(requests[0]!.body).toBeNull();
  });
});

describe("gateway and session clients", () => {
  it.each([
    ["gateway", 404, "Not Found", MissingEndpointError, "this Tesselyn daemon has no /api/providers?node=x yet — update it"],
    ["session", 404, "", MissingEndpointError, "this Tesselyn daemon has no /api/providers?node=x yet — update it"],
    ["gateway", 404, '{"error":"no such runtime"}', ApiError, "no such runtime"],
    ["gateway", 500, '{"error":{"message":"disk full"}}', ApiError, "disk full"],
    ["session", 500, '{"error":{"message":"disk full"}}', ApiError, '{"error":{"message":"disk full"}}'],
    ["gateway", 500, '{"error":""}', ApiError, '{"error":""}'],
    ["gateway", 502, "", ApiError, "the daemon answered 502"],
    ["session", 400, "bad folder", ApiError, "bad folder"],
    ["session", 404, "[]", ApiError, "[]"],
  ])("%s: %i %s", async (client, status, body, kind, message) => {
    answer = reply(status, body);
    const call = client === "gateway" ? gatewayRequest : sessionRequest;
    const failure = await call("GET", "/api/providers?node=x").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(kind);
    expect((failure as Error).message).toBe(message);
    if (failure instanceof ApiError) expect(failure.status).toBe(status);
  });

  it("hands the JSON body to callers as the error's detail", async () => {
    answer = reply(409, '{"error":"edited since","qualifyingModels":["a"]}');
    const failure = (await sessionRequest("PUT", "/api/sessions/policy", {}).catch((e) => e)) as ApiError;
    expect(failure.detail).toEqual({ error: "edited since", qualifyingModels: ["a"] });
    answer = reply(500, "[1,2]");
    const other = (await gatewayRequest("GET", "/api/gateway/keys").catch((e) => e)) as ApiError;
    expect(other.detail).toEqual({});
  });

  it.each([
    ["a body that is not JSON", "oops"],
    ["an empty body", ""],
  ])("a 200 with %s reads as null", async (_n, body) => {
    answer = reply(200, body);
    await expect(gatewayRequest("GET", "/api/providers")).resolves.toBeNull();
    await expect(sessionRequest("GET", "/api/sessions")).resolves.toBeNull();
  });

  it("sends a body as JSON only when one is given", async () => {
    answer = reply(200, '{"ok":true}');
    await expect(gatewayRequest("POST", "/api/gateway/keys", { name: "k" })).resolves.toEqual({ ok: true });
    await gatewayRequest("DELETE", "/api/gateway/keys/k");
    expect(requests[0]!.headers.get("content-type")).toBe("application/json");
    expect(await requests[0]!.text()).toBe('{"name":"k"}');
    expect(requests[1]!.headers.has("content-type")).toBe(false);
    expect(requests[1]!.body).toBeNull();
  });
});

describe("time-outs", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    // Never answers; fails only when the request is aborted.
    vi.stubGlobal("fetch", (_url: string, init: RequestInit) => {
      if (init.signal) signals.push(init.signal);
      return new Promise((_resolve, reject) =>
        init.signal!.addEventListener("abort", () => reject(init.signal!.reason)),
      );
    });
  });

  it.each([
    ["core GET", () => coreGet("/api/status"), 30_000],
    ["core report", () => coreRequest("/api/problems", { method: "POST" }, 90_000), 90_000],
    ["gateway GET", () => gatewayRequest("GET", "/api/providers"), 30_000],
    ["gateway POST", () => gatewayRequest("POST", "/api/providers/x/models/pull", {}), 120_000],
    ["session GET", () => sessionRequest("GET", "/api/sessions"), 30_000],
    ["session POST", () => sessionRequest("POST", "/api/sessions", {}), 60_000],
    ["session caller's", () => sessionRequest("POST", "/api/sessions", {}, 5_000), 5_000],
    ["session zero means standard", () => sessionRequest("GET", "/api/sessions", undefined, 0), 30_000],
    ["binary", () => sessionBinaryGet("/api/sessions/n/s/blobs/b", 60_000), 60_000],
  ])("%s aborts after %i ms", async (_n, call, ms) => {
    const outcome = call().then(
      () => "answered",
      (e: Error) => e.name,
    );
    await vi.advanceTimersByTimeAsync(ms - 1);
    expect(signals).toHaveLength(1);
    expect(signals[0]!.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe("AbortError");
  });
});

describe("binary client", () => {
  it("returns the bytes and the content type", async () => {
    answer = () => new Response(new Uint8Array([0, 255, 7]), { headers: { "content-type": "image/png" } });
    const got = await sessionBinaryGet("/api/sessions/n/s/blobs/b", 60_000);
    expect(Array.from(got.bytes)).toEqual([0, 255, 7]);
    expect(got.contentType).toBe("image/png");
  });

  it("reads a missing content type as the empty text", async () => {
    answer = () => {
      const r = new Response(new Uint8Array([1]));
      r.headers.delete("content-type");
      return r;
    };
    expect((await sessionBinaryGet("/f", 1000)).contentType).toBe("");
  });

  it("names the path without its query when the endpoint is missing", async () => {
    answer = reply(404, "404 page not found");
    const failure = await sessionBinaryGet("/api/sessions/n/s/file?path=%2Fa", 120_000).catch((e) => e);
    expect(failure).toBeInstanceOf(MissingEndpointError);
    expect(failure.message).toBe("this Tesselyn daemon has no /api/sessions/n/s/file yet — update it");
  });

  it("fails as the session client does otherwise", async () => {
    answer = reply(403, '{"error":"outside the workspace"}');
    const failure = await sessionBinaryGet("/api/sessions/n/s/file?path=x", 1000).catch((e) => e);
    expect(failure).toBeInstanceOf(ApiError);
    expect([failure.message, failure.status]).toEqual(["outside the workspace", 403]);
  });
});
