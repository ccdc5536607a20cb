// Daemon answers that never finish: the clients' time-outs end them, whether the daemon never
// answers or starts a body that never ends.
import { afterAll, afterEach, beforeAll, expect, it, vi } from "vitest";
import { fetchToStandin } from "@/test/daemon/redirectFetch";
import { startStandin, type Standin } from "@/test/daemon/server";
import { gatewayRequest } from "./apiClients";
import { coreGet } from "./coreClient";

let daemon: Standin;
beforeAll(async () => {
  daemon = await startStandin({ port: 0, requireToken: "never" });
});
afterAll(() => daemon.close());
afterEach(() => {
  daemon.clearScripts();
  daemon.log.length = 0;
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

it.each([
  ["a body that never ends", { stream: ['{"partial":'], finish: "hang" as const }, () => coreGet("/api/status"), 30_000],
  ["no answer at all", { hang: true as const }, () => gatewayRequest("POST", "/api/providers/p/models/pull", {}), 120_000],
])("%s is ended by the time-out", async (_name, reply, call, timeout) => {
  vi.stubGlobal("fetch", fetchToStandin(daemon));
  daemon.script({ path: /^\/api\//, reply });
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  let settled = false;
  const outcome = call().then(
    () => "answered",
    (failure: Error) => failure.name,
  );
  void outcome.then(() => (settled = true));
  // Real input and output go on while the clock stands still.
  while (daemon.log.length === 0) await new Promise((resolve) => setImmediate(resolve));
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setImmediate(resolve));
  await vi.advanceTimersByTimeAsync(timeout - 1);
  await new Promise((resolve) => setImmediate(resolve));
  expect(settled ? await outcome : "pending").toBe("pending");
  await vi.advanceTimersByTimeAsync(1);
  expect(await outcome).toBe("AbortError");
});
