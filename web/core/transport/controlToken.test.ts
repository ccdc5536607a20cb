import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeHost, type FakeHost } from "@/core/bridge/testing/fakeHost";
import { installFakeHttpPlugin, type HttpRequestSeen } from "@/core/bridge/testing/fakeHttpPlugin";

// The token cache lives for the page's life: every test loads a fresh copy of the modules.
async function freshTransport() {
  vi.resetModules();
  const token = await import("./controlToken");
  const fetching = await import("./authorizedFetch");
  return { ...token, ...fetching };
}

afterEach(() => vi.unstubAllGlobals());

describe("inside the web view", () => {
  let host: FakeHost;
  let seen: HttpRequestSeen[];
  beforeEach(() => {
    host = createFakeHost();
    seen = installFakeHttpPlugin(host, () => new Response("{}"));
    vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
    vi.stubGlobal("fetch", () => Promise.reject(new Error("the browser's fetch must not be used")));
  });
  const tokenCalls = () => host.commands().filter((c) => c === "agent_control_token").length;

  it("shares one pending question, asks again after null, never again after a text", async () => {
    const answers: (string | null)[] = [null, "secret", "other"];
    host.handle("agent_control_token", () => new Promise((r) => setTimeout(() => r(answers.shift()!), 5)));
    const t = await freshTransport();
    const [a, b] = await Promise.all([t.getControlToken(), t.getControlToken()]);
    expect([a, b, tokenCalls()]).toEqual([null, null, 1]);
    expect(await t.getControlToken()).toBe("secret");
    expect(tokenCalls()).toBe(2);
    expect(await Promise.all([t.getControlToken(), t.getControlToken()])).toEqual(["secret", "secret"]);
    expect(tokenCalls()).toBe(2);
  });

  it("counts a failed host call as no token and asks again next time", async () => {
    let calls = 0;
    host.handle("agent_control_token", () => (++calls === 1 ? Promise.reject(new Error("boom")) : "t2"));
    const t = await freshTransport();
    expect(await t.getControlToken()).toBeNull();
    expect(await t.getControlToken()).toBe("t2");
  });

  it("sends requests through the shell with the bearer token", async () => {
    host.handle("agent_control_token", () => "tok");
    const t = await freshTransport();
    const response = await t.authorizedFetch("http://127.0.0.1:36121/api/status", { method: "GET" });
    expect(response.status).toBe(200);
    expect(seen[0]!.headers.get("authorization")).toBe("Bearer tok");
  });

  it("keeps a caller's own Authorization header", async () => {
    host.handle("agent_control_token", () => "tok");
    const t = await freshTransport();
    await t.authorizedFetch("http://127.0.0.1:36121/v1/models", { headers: { Authorization: "Bearer key" } });
    expect(seen[0]!.headers.get("authorization")).toBe("Bearer key");
  });

  it("sends no Authorization while the host has no token", async () => {
    host.handle("agent_control_token", () => null);
    const t = await freshTransport();
    await t.authorizedFetch("http://127.0.0.1:36121/api/status");
    expect(seen[0]!.headers.has("authorization")).toBe(false);
  });
});

describe("in a plain browser", () => {
  it("asks no host, adds no Authorization and uses the browser's fetch", async () => {
    const requests: Request[] = [];
    vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
      requests.push(new Request(url, init));
      return new Response("ok");
    });
    const t = await freshTransport();
    expect(await t.getControlToken()).toBeNull();
    await t.authorizedFetch("http://127.0.0.1:36121/api/status", { headers: { "X-A": "1" } });
    expect(requests).toHaveLength(1);
    expect(requests[0]!.headers.has("authorization")).toBe(false);
    expect(requests[0]!.headers.get("x-a")).toBe("1");
  });
});
