// A start on another device follows what that device's manager reads, and ends when it serves.
import { describe, expect, it } from "vitest";
import { heldPauses, testStore, until } from "@/test/store/storeTesting";
import { useStandin } from "@/test/daemon/useStandin";
import { REMOTE_DEVICE } from "@/test/daemon/fixtures/devices";
import { asNodeManager, createNodeManager } from "./nodeManager";

const harness = useStandin();
const remote = () => harness.daemon.state.fixtures.devices.get(REMOTE_DEVICE)!;

describe("a start on another device", () => {
  it("reads the device's progress through its manager until the model serves, then selects it", async () => {
    harness.daemon.state.status = { ...harness.daemon.state.status, enrolled: true };
    const pauses = heldPauses();
    const { store } = testStore({ createNodeManager, sleep: pauses.sleep });
    store.setState({ status: harness.daemon.state.status });
    const flux = harness.daemon.state.fixtures.capabilities.find((c) => c.identifier === "flux-schnell")!;

    await store.getState().planStart(flux);
    expect(store.getState().startFlows.image).toMatchObject({ phase: "confirm", costs: ["downloads 12.0 GB", "takes about 6 min", "stops gemma3:27b (Chat)"] });
    const starting = store.getState().confirmStart("image");
    // First the manager's watch pauses, then the start's own reading.
    await until(() => pauses.waiting === 2, "both loops");
    expect(remote().actions).toEqual(["setup image flux-schnell"]);

    pauses.releaseOne();
    await until(() => pauses.waiting === 2, "the manager's reading");
    pauses.releaseOne();
    await until(() => (store.getState().startFlows.image as { note?: string }).note === "downloading the engine — 0%", "the busy note");

    remote().downloads.setups.image = { ...remote().downloads.setups.image!, phase: "ready" };
    flux.state = "serving";
    harness.daemon.log.length = 0;
    pauses.releaseOne();
    // The watch ends with a refresh of the device, whose last reading is its cards.
    await until(() => harness.daemon.log.some((r) => r.path === `/api/nodes/${REMOTE_DEVICE}/telemetry`), "the end of the manager's watch");
    pauses.releaseOne();
    await starting;
    expect(store.getState().startFlows.image).toBeUndefined();
    expect(store.getState().image.selected).toMatchObject({ node: REMOTE_DEVICE, identifier: "flux-schnell" });

    // The manager the start made is the one the device page opens, with what it chose.
    store.getState().toggleNodeManagement(REMOTE_DEVICE);
    expect(asNodeManager(store.getState().managedNode)?.chosenSetupModels).toEqual({ image: "flux-schnell" });
  });
});
