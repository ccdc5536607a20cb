// Daemon answers that never finish: the clients' time-outs end them, whether the daemon never
// answers or starts a body that never ends.
import { afterEach, expect, it, vi } from "vitest";
import { useStandin } from "@/test/daemon/useStandin";
import { gatewayRequest } from "./apiClients";
import { coreGet } from "./coreClient";

const standin = useStandin();
afterEach(() => vi.useRealTimers());

it.each([
  ["a body that never ends", { stream: ['{"partial":'], finish: "hang" as const }, () => coreGet("/api/status"), 30_000],
  ["no answer at all", { hang: true as const }, () => gatewayRequest("POST", "/api/providers/p/models/pull", {}), 120_000],
])("%s is ended by the time-out", async (_name, reply, call, timeout) => {
  standin.daemon.script({ path: /^\/api\//, reply });
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  let settled = false;
  const outcome = call().then(
    () => "answered",
    (failure: Error) => failure.name,
  );
  void outcome.then(() => (settled = true));
  // Real input and output go on while the clock stands still.
  while (standin.daemon.log.length === 0) await new Promise((resolve) => setImmediate(resolve));
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setImmediate(resolve));
  await vi.advanceTimersByTimeAsync(timeout - 1);
  await new Promise((resolve) => setImmediate(resolve));
  expect(settled ? await outcome : "pending").toBe("pending");
  await vi.advanceTimersByTimeAsync(1);
  expect(await outcome).toBe("AbortError");
});
