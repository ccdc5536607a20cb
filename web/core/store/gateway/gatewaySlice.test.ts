import { describe, expect, it } from "vitest";
import { testStore } from "@/test/store/storeTesting";
import { holdRequest } from "@/test/daemon/heldRequest";
import { useStandin } from "@/test/daemon/useStandin";
import type { AppState } from "../types";

const harness = useStandin();

type Loader = "loadRuntimes" | "loadModels" | "loadGatewayKeys" | "loadIntegrations";
const lists: [Loader, string, keyof AppState, keyof AppState][] = [
  ["loadRuntimes", "/api/providers", "runtimes", "runtimesAvailability"],
  ["loadModels", "/api/gateway/models", "modelDirectory", "modelsAvailability"],
  ["loadGatewayKeys", "/api/gateway/keys", "gatewayKeys", "keysAvailability"],
  ["loadIntegrations", "/api/integrations", "integrations", "integrationsAvailability"],
];

describe.each(lists)("%s", (loader, path, valueKey, availabilityKey) => {
  it("starts loading, then is ready with the daemon's list", async () => {
    const { store } = testStore();
    expect(store.getState()[availabilityKey]).toBe("loading");
    await store.getState()[loader]();
    expect(store.getState()[availabilityKey]).toBe("ready");
    expect(store.getState()[valueKey]).not.toEqual(store.getInitialState()[valueKey]);
  });

  it.each([
    ["an older daemon (404 without a JSON body)", { status: 404, body: "404 page not found" }, "missing"],
    ["a refusal in JSON", { status: 404, body: '{"error":"nope"}', contentType: "application/json" }, "failed"],
    ["a broken daemon", { status: 502, body: "bad gateway" }, "failed"],
  ])("after a success, %s keeps the list and says %s", async (_what, reply, availability) => {
    const { store } = testStore();
    await store.getState()[loader]();
    const loaded = store.getState()[valueKey];
    harness.daemon.script({ method: "GET", path, reply });
    await expect(store.getState()[loader]()).resolves.toBeUndefined();
    expect(store.getState()[availabilityKey]).toBe(availability);
    expect(store.getState()[valueKey]).toBe(loaded);
  });
});

describe("channel payloads", () => {
  it("a channel payload makes a load still on its way stale", async () => {
    const { store } = testStore();
    const held = holdRequest(harness.daemon, "GET", "/api/providers");
    const slow = store.getState().loadRuntimes();
    await held.arrived();
    store.getState().applyRuntimes([]);
    held.release();
    await slow;
    expect(store.getState()).toMatchObject({ runtimes: [], runtimesAvailability: "ready" });
  });
});
