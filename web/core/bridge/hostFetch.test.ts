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

  it("fails a read whose native read fails", async () => {
    installFakeHttpPlugin(host, () => new Response(chunked(["x"], true)));
    const response = await hostFetch("http://127.0.0.1:36121/broken");
    host.handle("plugin:http|fetch_read_body", () => Promise.reject(new Error("connection reset")));
    await expect(response.text()).rejects.toThrow("connection reset");
  });
});
