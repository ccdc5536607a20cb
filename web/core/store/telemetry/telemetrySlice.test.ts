import { describe, expect, it } from "vitest";
import { testStore } from "@/test/store/storeTesting";
import { holdRequest } from "@/test/daemon/heldRequest";
import { useStandin } from "@/test/daemon/useStandin";

const harness = useStandin();

describe("GPU selection", () => {
  it("an empty list asks for every card and the answered telemetry is stored", async () => {
    const { store } = testStore();
    const errors: string[] = [];
    await store.getState().setGpuSelection([], (error) => errors.push(error));
    expect(JSON.parse(harness.daemon.log[0]!.body)).toEqual({ selectedGpuIndices: [] });
    expect(errors).toEqual([]);
    expect(store.getState().telemetry?.gpus.every((gpu) => gpu.selected)).toBe(true);
  });

  it("a refused change reports the text and keeps the telemetry", async () => {
    const { store } = testStore();
    await store.getState().setGpuSelection([]);
    const before = store.getState().telemetry;
    harness.daemon.script({ method: "POST", path: "/api/gpus/selection", reply: { status: 409, body: "" } });
    const errors: string[] = [];
    await store.getState().setGpuSelection([1], (error) => errors.push(error));
    expect(errors).toEqual(["agent answered 409 on /api/gpus/selection: "]);
    expect(before).not.toBeNull();
    expect(store.getState().telemetry).toBe(before);
  });

  it("the answer of an earlier change that arrives last does not overwrite the later one", async () => {
    const { store } = testStore();
    const held = holdRequest(harness.daemon, "POST", "/api/gpus/selection");
    const first = store.getState().setGpuSelection([0]);
    await held.arrived();
    await store.getState().setGpuSelection([]);
    held.release();
    await first;
    expect(store.getState().telemetry?.selectedGpuIndices).toEqual([]);
  });

  it("the status bar switch starts on and follows the user", () => {
    const { store } = testStore();
    expect(store.getState().showGpuStatusBar).toBe(true);
    store.getState().setShowGpuStatusBar(false);
    expect(store.getState().showGpuStatusBar).toBe(false);
  });
});
