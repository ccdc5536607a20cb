import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { get } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { json, matchPath } from "./route";
import { startStandin, type Standin, type StandinOptions } from "./server";

let daemon: Standin | undefined;
afterEach(async () => {
  await daemon?.close();
  daemon = undefined;
});
const start = async (options: StandinOptions = {}) => (daemon = await startStandin({ port: 0, ...options }));

/** Reads a stream's text until `until` appears in it, then stops reading. */
async function readUntil(response: Response, until: string): Promise<string> {
  const reader = response.body!.getReader();
  const decoder = new TextDecoder();
  let seen = "";
  while (!seen.includes(until)) {
    const { done, value } = await reader.read();
    if (done) break;
    seen += decoder.decode(value, { stream: true });
  }
  await reader.cancel();
  return seen;
}

describe("matchPath", () => {
  it.each([
    ["/api/status", "/api/status", {}],
    ["/api/status", "/api/status/x", null],
    ["/api/sessions/:node/:id/events", "/api/sessions/my%20box/s%2F1/events", { node: "my box", id: "s/1" }],
    ["/api/sessions/:node/:id/events", "/api/sessions//s/events", null],
    ["/api/providers/:name/models/:model*", "/api/providers/p/models/org/m%3Aq", { name: "p", model: "org/m:q" }],
    ["/api/providers/:name/models/:model*", "/api/providers/p/models", null],
  ])("%s on %s", (pattern, path, expected) => expect(matchPath(pattern, path)).toEqual(expected));
});

describe("stand-in daemon", () => {
  it("writes its control token where the host reads it", async () => {
    const home = mkdtempSync(join(tmpdir(), "standin-"));
    try {
      const d = await start({ home, token: "tok-1" });
      expect(readFileSync(join(home, ".tesselyn", "control-token"), "utf8")).toBe("tok-1");
      expect(d.token).toBe("tok-1");
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  it("takes a new token as a restarted daemon does: written to the file, the old one refused", async () => {
    const home = mkdtempSync(join(tmpdir(), "standin-"));
    try {
      const d = await start({ home, token: "tok-1", requireToken: "always" });
      const status = (token: string) => fetch(d.url + "/api/status", { headers: { Authorization: `Bearer ${token}` } });
      expect((await status("tok-1")).status).toBe(200);
      const next = d.rotateToken();
      expect(next).not.toBe("tok-1");
      expect([d.token, readFileSync(join(home, ".tesselyn", "control-token"), "utf8")]).toEqual([next, next]);
      expect([(await status("tok-1")).status, (await status(next)).status]).toEqual([401, 200]);
      expect(d.rotateToken("tok-3")).toBe("tok-3");
      expect((await status("tok-3")).status).toBe(200);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  it("restarts on its port with a new boot, a new token in the token file, and its streams broken", async () => {
    const home = mkdtempSync(join(tmpdir(), "standin-"));
    try {
      const d = await start({ home, token: "old" });
      d.state.channels = { node: { a: 1 } };
      const stream = await fetch(d.url + "/api/events?channels=node");
      const streamed = stream.text().then(
        (text) => text,
        () => "broken",
      );
      await expect.poll(() => d.events.openCount(), { timeout: 5_000 }).toBe(1);
      await d.restart();
      expect(await streamed).toBe("broken");
      expect(d.token).not.toBe("old");
      expect(readFileSync(join(home, ".tesselyn", "control-token"), "utf8")).toBe(d.token);
      // A connection of its own each time: a pooled one may be one the restart closed.
      const asked = (token: string) =>
        new Promise<number | undefined>((resolve, reject) => {
          const headers = { Authorization: `Bearer ${token}` };
          get(`${d.url}/api/status`, { agent: false, headers }, (answer) => {
            answer.resume();
            resolve(answer.statusCode);
          }).on("error", reject);
        });
      expect([await asked("old"), await asked(d.token)]).toEqual([401, 200]);
      expect(await readUntil(await fetch(d.url + "/api/events?channels=node"), "\n\n")).toContain('"bootId":"boot-2"');
      await d.restart({ token: "given" });
      expect([d.token, await asked("given")]).toEqual(["given", 200]);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  it.each([
    ["writes", "GET", undefined, 200],
    ["writes", "POST", undefined, 401],
    ["writes", "POST", "Bearer t", 404],
    ["writes", "GET", "Bearer wrong", 401],
    ["always", "GET", undefined, 401],
    ["never", "POST", undefined, 404],
  ] as const)("token mode %s: %s with %s answers %i", async (mode, method, auth, status) => {
    const d = await start({ token: "t", requireToken: mode });
    const headers: Record<string, string> = auth ? { Authorization: auth } : {};
    const path = method === "GET" ? "/api/status" : "/api/nothing-here";
    expect((await fetch(d.url + path, { method, headers })).status).toBe(status);
  });

  it("answers CORS preflights and marks answers for any origin", async () => {
    const d = await start();
    const preflight = await fetch(d.url + "/api/status", { method: "OPTIONS" });
    expect(preflight.status).toBe(204);
    expect(preflight.headers.get("access-control-allow-headers")).toContain("Authorization");
    const answer = await fetch(d.url + "/api/status");
    expect(answer.headers.get("access-control-allow-origin")).toBe("*");
    expect(d.log.map((r) => r.method)).toEqual(["GET"]);
  });

  it("answers an unknown path with a 404 that has no JSON body", async () => {
    const d = await start();
    const answer = await fetch(d.url + "/api/newer-feature");
    expect(answer.status).toBe(404);
    const body = await answer.text();
    expect(body).toBe("404 page not found");
    expect(() => JSON.parse(body)).toThrow(SyntaxError);
  });

  it("serves its state and logs each request with its body", async () => {
    const d = await start({ requireToken: "never" });
    d.state.status = { ...d.state.status, daemonVersion: "9.9.9" };
    expect(await (await fetch(d.url + "/api/status")).json()).toMatchObject({ daemonVersion: "9.9.9" });
    await fetch(d.url + "/api/x?y=1", { method: "POST", body: '{"a":1}' });
    expect(d.log.map((r) => [r.method, r.path, r.body])).toEqual([
      ["GET", "/api/status", ""],
      ["POST", "/api/x?y=1", '{"a":1}'],
    ]);
  });

  it("plays scripted failures as often as asked, then answers normally", async () => {
    const d = await start();
    d.script({ path: "/api/status", times: 2, reply: { status: 500, body: '{"error":"down"}', contentType: "application/json" } });
    const first = await fetch(d.url + "/api/status");
    const second = await fetch(d.url + "/api/status");
    const third = await fetch(d.url + "/api/status");
    expect([first.status, second.status, third.status]).toEqual([500, 500, 200]);
    expect(await first.json()).toEqual({ error: "down" });
  });

  it("takes extra route tables before the gathered ones", async () => {
    const d = await start({ routes: [[{ method: "GET", path: "/api/status", handle: () => json({ mine: true }) }]] });
    expect(await (await fetch(d.url + "/api/status")).json()).toEqual({ mine: true });
  });

  it("streams a snapshot of the asked channels, then deltas of those channels only", async () => {
    const d = await start();
    d.state.channels = { node: { a: 1 }, sessions: { s: [] }, fleet: { f: 1 } };
    const answer = await fetch(d.url + "/api/events?channels=node,sessions");
    const reading = readUntil(answer, '"channel":"node"');
    await expect.poll(() => d.events.openCount(), { timeout: 5_000 }).toBe(1);
    d.events.publish("fleet", { f: 2 });
    d.events.publish("node", { a: 2 });
    const text = await reading;
    expect(text).toBe(
      'event: snapshot\ndata: {"bootId":"boot-1","sequence":1,"channels":{"node":{"a":1},"sessions":{"s":[]}}}\n\n' +
        'event: delta\ndata: {"bootId":"boot-1","sequence":3,"channel":"node","payload":{"a":2}}\n\n',
    );
  });

  it("replays a session from a sequence and ends it with its reason", async () => {
    const d = await start();
    d.sessions.append("n", "s1", "notice", "one");
    d.sessions.append("n", "s1", "output", new Uint8Array([0xff]));
    d.sessions.end("n", "s1", "the agent exited");
    const text = await (await fetch(d.url + "/api/sessions/n/s1/events?from=1")).text();
    expect(text).toBe(
      'data: {"sequence":2,"kind":"output","data":"/w=="}\n\n' +
        'event: end\ndata: {"reason":"the agent exited"}\n\n',
    );
  });

  it("refuses a replay from before what it still holds", async () => {
    const d = await start();
    for (let i = 0; i < 5; i++) d.sessions.append("n", "s", "notice", `e${i}`);
    d.sessions.forget("n", "s", 3);
    const text = await (await fetch(d.url + "/api/sessions/n/s/events?from=1")).text();
    expect(text).toContain("replay window");
    const unknown = await fetch(d.url + "/api/sessions/n/other/events?from=0");
    expect([unknown.status, await unknown.json()]).toEqual([404, { error: "no such session" }]);
  });
});
