// A daemon that restarted with a new token refuses the one the page holds: the page asks the
// host again, once for all the refusals that arrive together, and sends the request once more
// only when the host has another token.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeHost, type FakeHost } from "@/core/bridge/testing/fakeHost";
import { installFakeHttpPlugin, type HttpRequestSeen } from "@/core/bridge/testing/fakeHttpPlugin";

// The token cache lives for the page's life: every test loads a fresh copy of the modules.
async function freshClients() {
  vi.resetModules();
  return {
    ...(await import("./controlToken")),
    ...(await import("./authorizedFetch")),
    ...(await import("./coreClient")),
    ...(await import("./apiClients")),
  };
}

let host: FakeHost;
let seen: HttpRequestSeen[];
/** The token the fake daemon accepts; anything else is refused with 401. */
let accepted: string;
/** What the host's token file holds at the moment it is asked. */
let tokenFile: string | null;
let hostAnswerGate: Promise<void>;

beforeEach(() => {
  host = createFakeHost();
  hostAnswerGate = Promise.resolve();
  host.handle("agent_control_token", async () => {
    const read = tokenFile;
    await hostAnswerGate;
    return read;
  });
  seen = installFakeHttpPlugin(host, (request) =>
    request.headers.get("authorization") === `Bearer ${accepted}`
      ? Response.json({ path: new URL(request.url).pathname, body: request.body })
      : Response.json({ error: "wrong or missing control token" }, { status: 401 }),
  );
  vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
  vi.stubGlobal("fetch", () => Promise.reject(new Error("the browser's fetch must not be used")));
});
afterEach(() => vi.unstubAllGlobals());

const tokenQuestions = () => host.commands().filter((c) => c === "agent_control_token").length;
const bearers = () => seen.map((r) => r.headers.get("authorization"));

/** Starts the page with token "old" accepted, then restarts the daemon with "new". */
async function restartedDaemon(fileAfterRestart: string | null) {
  accepted = "old";
  tokenFile = "old";
  const clients = await freshClients();
  await clients.coreGet("/api/status");
  accepted = "new";
  tokenFile = fileAfterRestart;
  seen.length = 0;
  return clients;
}

describe("after the daemon refuses the held token", () => {
  it("asks the host again and sends the request once more with the new token, body included", async () => {
    const t = await restartedDaemon("new");
    await expect(t.corePost("/api/enroll", { name: "desk" })).resolves.toBe(
      JSON.stringify({ path: "/api/enroll", body: '{"name":"desk"}' }),
    );
    expect(bearers()).toEqual(["Bearer old", "Bearer new"]);
    expect(tokenQuestions()).toBe(2);
    // The new token is kept: the next request carries it at once and asks nothing.
    await t.sessionRequest("GET", "/api/sessions");
    expect(bearers()).toEqual(["Bearer old", "Bearer new", "Bearer new"]);
    expect(tokenQuestions()).toBe(2);
  });

  it.each([
    ["the same token", "old"],
    ["no token", null],
  ])("does not send again when the host answers %s, and fails as before", async (_name, file) => {
    const t = await restartedDaemon(file);
    await expect(t.coreGet("/api/status")).rejects.toThrow(
      'agent answered 401 on /api/status: {"error":"wrong or missing control token"}',
    );
    const failure = await t.sessionRequest("GET", "/api/sessions").catch((e: unknown) => e);
    expect(failure).toMatchObject({ name: "ApiError", status: 401, message: "wrong or missing control token" });
    // One attempt per request, and each refusal asked the host once.
    expect(seen).toHaveLength(2);
    expect(tokenQuestions()).toBe(3);
    // Once the daemon's token file is there, the next refusal picks it up.
    tokenFile = "new";
    await expect(t.coreGet("/api/status")).resolves.toEqual({ path: "/api/status", body: null });
  });

  it("refusals that arrive together share one question, and all are sent again", async () => {
    const t = await restartedDaemon("new");
    let answerHost!: () => void;
    hostAnswerGate = new Promise((resolve) => (answerHost = resolve));
    const calls = [t.coreGet("/api/status"), t.coreGet("/api/nodes"), t.sessionRequest("GET", "/api/sessions")];
    await vi.waitFor(() => expect(tokenQuestions()).toBe(2));
    // A request that starts while the host is asked waits for the same answer.
    calls.push(t.coreGet("/api/runners"));
    answerHost();
    const answers = await Promise.all(calls);
    expect(answers.map((a) => (a as { path: string }).path)).toEqual(["/api/status", "/api/nodes", "/api/sessions", "/api/runners"]);
    expect(tokenQuestions()).toBe(2);
    expect(bearers().filter((b) => b === "Bearer new")).toHaveLength(4);
  });

  it("a refusal that comes back after another request renewed the token uses that token without asking", async () => {
    const t = await restartedDaemon("new");
    let refuseSlowly!: () => void;
    const slow = new Promise<void>((resolve) => (refuseSlowly = resolve));
    installFakeHttpPlugin(host, async (request) => {
      if (request.url.endsWith("/slow")) await slow;
      return request.headers.get("authorization") === `Bearer ${accepted}`
        ? Response.json({ path: new URL(request.url).pathname })
        : Response.json({ error: "no" }, { status: 401 });
    });
    const lagging = t.coreGet("/api/slow");
    await expect(t.coreGet("/api/status")).resolves.toEqual({ path: "/api/status" });
    expect(tokenQuestions()).toBe(2);
    refuseSlowly();
    await expect(lagging).resolves.toEqual({ path: "/api/slow" });
    expect(tokenQuestions()).toBe(2);
  });

  it("a refusal of the caller's own Authorization header is its own: no question, no second attempt", async () => {
    const t = await restartedDaemon("new");
    const response = await t.authorizedFetch("http://127.0.0.1:36121/v1/models", { headers: { Authorization: "Bearer key" } });
    expect(response.status).toBe(401);
    expect(bearers()).toEqual(["Bearer key"]);
    expect(tokenQuestions()).toBe(1);
  });
});

describe("in a plain browser", () => {
  it("a 401 is answered as it is: no host to ask, no second attempt", async () => {
    vi.stubGlobal("window", {});
    let requests = 0;
    vi.stubGlobal("fetch", async () => {
      requests++;
      return new Response("", { status: 401 });
    });
    const t = await freshClients();
    expect((await t.authorizedFetch("http://127.0.0.1:36121/api/status")).status).toBe(401);
    expect(requests).toBe(1);
    expect(host.calls).toHaveLength(0);
  });
});
