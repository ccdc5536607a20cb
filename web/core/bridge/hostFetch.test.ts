import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { hostFetch } from "./hostFetch";
import { createFakeHost, type FakeHost } from "./testing/fakeHost";
import { installFakeHttpPlugin } from "./testing/fakeHttpPlugin";

let host: FakeHost;
beforeEach(() => {
  host = createFakeHost();
  vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
});
afterEach(() => vi.unstubAllGlobals());

/** A body that hands out the given chunks one read at a time, then waits forever if `endless`. */
function chunked(chunks: string[], endless = false): ReadableStream<Uint8Array> {
  const encoder = new TextEncoder();
  let index = 0;
  return new ReadableStream({
    pull(controller) {
      if (index < chunks.length) controller.enqueue(encoder.encode(chunks[index++]!));
      else if (!endless) controller.close();
      else return new Promise(() => undefined);
    },
  });
}

describe("hostFetch", () => {
  it("sends method, address, headers and body through the plugin", async () => {
    const seen = installFakeHttpPlugin(host, () => new Response("ok"));
    const response = await hostFetch("http://127.0.0.1:36121/api/x", {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: "Bearer t" },
      body: JSON.stringify({ a: "é" }),
    });
    expect(await response.text()).toBe("ok");
    expect(seen).toHaveLength(1);
    expect(seen[0]!.method).toBe("POST");
    expect(seen[0]!.url).toBe("http://127.0.0.1:36121/api/x");
    expect(seen[0]!.headers.get("authorization")).toBe("Bearer t");
    expect(seen[0]!.headers.get("content-type")).toBe("application/json");
    expect(seen[0]!.body).toBe('{"a":"é"}');
  });

  it("streams the body chunk by chunk and keeps status and headers", async () => {
    installFakeHttpPlugin(
      host,
      () => new Response(chunked(["one ", "two ", "three"]), { status: 201, headers: { "x-kind": "k" } }),
    );
    const response = await hostFetch("http://127.0.0.1:36121/s");
    expect(response.status).toBe(201);
    expect(response.headers.get("x-kind")).toBe("k");
    const reader = response.body!.getReader();
    const parts: string[] = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(new TextDecoder().decode(value));
    }
    expect(parts).toEqual(["one ", "two ", "three"]);
  });

  it("delivers the first chunk of an endless body before it ends", async () => {
    installFakeHttpPlugin(host, () => new Response(chunked(["data: 1\n"], true)));
    const response = await hostFetch("http://127.0.0.1:36121/api/events");
    const first = await response.body!.getReader().read();
    expect(new TextDecoder().decode(first.value)).toBe("data: 1\n");
  });

  it("rejects at once with the abort reason when the signal is already aborted", async () => {
    installFakeHttpPlugin(host, () => new Response("never"));
    const controller = new AbortController();
    controller.abort();
    await expect(hostFetch("http://127.0.0.1:36121/x", { signal: controller.signal })).rejects.toMatchObject({
      name: "AbortError",
    });
    expect(host.commands()).not.toContain("plugin:http|fetch");
  });

  it("cancels the native request when aborted while waiting for the answer", async () => {
    let answer!: (r: Response) => void;
    installFakeHttpPlugin(host, () => new Promise<Response>((resolve) => (answer = resolve)));
    const controller = new AbortController();
    const pending = hostFetch("http://127.0.0.1:36121/slow", { signal: controller.signal });
    await vi.waitFor(() => expect(host.commands()).toContain("plugin:http|fetch_send"), { timeout: 5_000 });
    controller.abort();
    answer(new Response("late"));
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
    expect(host.commands()).toContain("plugin:http|fetch_cancel");
  });

  it("errors the body and cancels it natively when aborted while reading", async () => {
    installFakeHttpPlugin(host, () => new Response(chunked(["a"], true)));
    const controller = new AbortController();
    const response = await hostFetch("http://127.0.0.1:36121/stream", { signal: controller.signal });
    const reader = response.body!.getReader();
    await reader.read();
    const next = reader.read();
    controller.abort();
    await expect(next).rejects.toMatchObject({ name: "AbortError" });
    expect(host.commands()).toContain("plugin:http|fetch_cancel_body");
  });

  it("gives a 204 answer no body and releases the native one", async () => {
    installFakeHttpPlugin(host, () => new Response(null, { status: 204 }));
    const response = await hostFetch("http://127.0.0.1:36121/none");
    expect(response.status).toBe(204);
    expect(response.body).toBeNull();
    expect(host.commands()).toContain("plugin:http|fetch_cancel_body");
  });

  it("rejects with the plugin's refusal text", async () => {
    host.handle("plugin:http|fetch", () => Promise.reject(new Error("url not allowed on the configured scope")));
    await expect(hostFetch("http://localhost:36121/api/status")).rejects.toThrow(
      "url not allowed on the configured scope",
    );
  });

  it("costs three host calls for a whole answer: the read that brings the last bytes also ends the body", async () => {
    installFakeHttpPlugin(host, () => new Response('{"gpus":[]}', { headers: { "content-type": "application/json" } }));
    const controller = new AbortController();
    const response = await hostFetch("http://127.0.0.1:36121/api/telemetry", { signal: controller.signal });
    expect(await response.json()).toEqual({ gpus: [] });
    // The host released the body with its end: a later abort has nothing to cancel.
    controller.abort();
    expect(host.commands()).toEqual(["plugin:http|fetch", "plugin:http|fetch_send", "plugin:http|fetch_read_body"]);
  });

  describe("reads the host's body answers, whose last byte says whether the body ended", () => {
    const bytes = (text: string, end: number) => Uint8Array.from([...new TextEncoder().encode(text), end]);
    const cases: { name: string; answers: (Uint8Array | Error)[]; body?: string; failure?: string; released: boolean }[] = [
      { name: "the end with the last bytes", answers: [bytes("ab", 0), bytes("c", 1)], body: "abc", released: false },
      { name: "an empty body", answers: [bytes("", 1)], body: "", released: false },
      { name: "the end alone after a read boundary", answers: [bytes("ab", 0), bytes("", 1)], body: "ab", released: false },
      { name: "a failure in mid-body", answers: [bytes("ab", 0), new Error("connection reset")], failure: "connection reset", released: false },
      { name: "an answer without its end byte", answers: [new Uint8Array(0)], failure: "cannot read", released: true },
      { name: "an end byte of neither kind", answers: [bytes("ab", 7)], failure: "cannot read", released: true },
      { name: "no bytes and no end", answers: [bytes("ab", 0), bytes("", 0)], failure: "cannot read", released: true },
    ];
    it.each(cases)("$name", async ({ answers, body, failure, released }) => {
      installFakeHttpPlugin(host, () => new Response("unused"));
      const left = [...answers];
      host.handle("plugin:http|fetch_read_body", () => {
        const next = left.shift();
        if (next === undefined) throw new Error("read after the end");
        if (next instanceof Error) throw next;
        return next;
      });
      host.handle("plugin:http|fetch_cancel_body", () => null);
      const response = await hostFetch("http://127.0.0.1:36121/api/x");
      if (failure === undefined) expect(await response.text()).toBe(body);
      else await expect(response.text()).rejects.toThrow(failure);
      expect(left).toEqual([]);
      expect(host.commands().includes("plugin:http|fetch_cancel_body")).toBe(released);
    });
  });

  it("fails a read whose native read fails", async () => {
    installFakeHttpPlugin(host, () => new Response(chunked(["x"], true)));
    const response = await hostFetch("http://127.0.0.1:36121/broken");
    host.handle("plugin:http|fetch_read_body", () => Promise.reject(new Error("connection reset")));
    await expect(response.text()).rejects.toThrow("connection reset");
  });
});
