import { describe, expect, it, vi } from "vitest";
import { useStandin } from "@/test/daemon/useStandin";
import { CancelToken } from "./cancelToken";
import { postStream } from "./postStream";

const standin = useStandin();

describe("postStream", () => {
  it("posts the body as JSON and hands every event to the handler", async () => {
    standin.daemon.script({
      path: "/api/chat",
      times: 1,
      reply: { stream: ['event: token\ndata: {"text":"he', 'llo"}\n\n', 'data: {"done":true}\n\n'] },
    });
    const events: [string, unknown][] = [];
    const outcome = await postStream("/api/chat", { message: "hi" }, new CancelToken(), (n, v) => events.push([n, v]));
    expect(outcome).toEqual({ cancelled: false, error: null });
    expect(events).toEqual([["token", { text: "hello" }], ["", { done: true }]]);
    const logged = standin.daemon.log.at(-1)!;
    expect([logged.method, logged.headers["content-type"], logged.body]).toEqual([
      "POST",
      "application/json",
      '{"message":"hi"}',
    ]);
  });

  it.each([
    ["a JSON error", 500, '{"error":"model not loaded"}', "application/json", "model not loaded"],
    ["an empty JSON error", 500, '{"error":""}', "application/json", "the agent answered 500"],
    ["plain text", 502, "bad gateway", "text/plain", "the agent answered 502"],
    ["a 204", 204, "", "text/plain", "the agent answered 204"],
    ["a 201 with a stream", 201, "data: 1\n", "text/event-stream", "the agent answered 201"],
  ])("a refusal with %s reports its error", async (_n, status, body, contentType, error) => {
    standin.daemon.script({ path: "/api/generate", times: 1, reply: { status, body, contentType } });
    const handler = vi.fn();
    expect(await postStream("/api/generate", {}, new CancelToken(), handler)).toEqual({ cancelled: false, error });
    expect(handler).not.toHaveBeenCalled();
  });

  it("reports a missing body", async () => {
    vi.stubGlobal("fetch", async () => new Response(null, { status: 200 }));
    expect(await postStream("/api/chat", {}, new CancelToken(), () => undefined)).toEqual({
      cancelled: false,
      error: "the agent sent no stream",
    });
  });

  it.each([
    ["its message", new TypeError("fetch failed"), "fetch failed"],
    ["the unreachable text when it has none", new Error(""), "the agent is unreachable"],
  ])("a connection failure reports %s", async (_n, failure, error) => {
    vi.stubGlobal("fetch", async () => Promise.reject(failure));
    expect(await postStream("/api/chat", {}, new CancelToken(), () => undefined)).toEqual({ cancelled: false, error });
  });

  it("a stream cut off midway reports the failure, keeping the events that arrived", async () => {
    standin.daemon.script({ path: "/api/chat", times: 1, reply: { stream: ["data: 1\n", "data: 2"], chunkDelayMs: 30, finish: "cut" } });
    const events: unknown[] = [];
    const outcome = await postStream("/api/chat", {}, new CancelToken(), (_n, v) => events.push(v));
    expect(outcome.cancelled).toBe(false);
    expect(outcome.error).not.toBeNull();
    expect(events[0]).toBe(1);
  });

  it("cancelling while events flow ends with cancelled and no error", async () => {
    standin.daemon.script({ path: "/api/chat", times: 1, reply: { stream: ["data: 1\n"], finish: "hang" } });
    const token = new CancelToken();
    const outcome = await postStream("/api/chat", {}, token, () => token.cancel());
    expect(outcome).toEqual({ cancelled: true, error: null });
    expect(token.signal.aborted).toBe(true);
  });

  it("cancelling before the answer arrives gives the same outcome", async () => {
    standin.daemon.script({ path: "/api/chat", times: 1, reply: { hang: true } });
    const token = new CancelToken();
    const pending = postStream("/api/chat", {}, token, () => undefined);
    await vi.waitFor(() => expect(standin.daemon.log.at(-1)?.path).toBe("/api/chat"), { timeout: 5_000 });
    token.cancel();
    expect(await pending).toEqual({ cancelled: true, error: null });
  });
});
