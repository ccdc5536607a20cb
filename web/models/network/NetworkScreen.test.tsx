// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { decodeCapability, decodeFleetNode, decodeNodeProfile } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { DevicesScreen } from "./DevicesScreen";
import { NetworkScreen } from "./NetworkScreen";
import { NETWORK_VIEW_KEY } from "./viewPreference";

const refresh = vi.fn(async () => undefined);
const loadModels = vi.fn(async () => undefined);
resetStoreEachTest(() => ({ refresh, loadModels }));
beforeEach(() => {
  localStorage.clear();
  refresh.mockClear();
  loadModels.mockClear();
});
afterEach(cleanup);

const nodes = [
  decodeFleetNode({ hostname: "desk", online: true, thisDevice: true, daemonVersion: "1.4.0" }),
  decodeFleetNode({ hostname: "studio", online: true, badge: "Shared", daemonVersion: "1.3.2", updateAvailable: true }),
  decodeFleetNode({ hostname: "old-laptop", online: false, lastSeen: "not a date", daemonVersion: "" }),
];
const capabilities = [
  decodeCapability({ node: "studio", identifier: "google/gemma3:27b", kind: "CAPABILITY_KIND_CHAT", state: "serving" }),
  decodeCapability({ node: "desk", identifier: "qwen3:8b", kind: "CAPABILITY_KIND_CHAT" }),
];
const withDevices = () =>
  useAppStore.setState({
    nodes,
    capabilities,
    profiles: { studio: decodeNodeProfile({ hostname: "studio", profile: { gpuName: "NVIDIA GeForce RTX 4090" } }) },
    telemetry: { gpus: [{ index: 0, name: "NVIDIA RTX A4000" }] } as never,
  });

describe("the network screen", () => {
  it("asks for the fleet and the directory, and says when there are no devices", () => {
    render(<NetworkScreen />);
    expect(refresh).toHaveBeenCalledTimes(1);
    expect(loadModels).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Your devices appear here once this one is signed in.")).toBeTruthy();
    expect(screen.getByRole("group", { name: "Your devices as a network" }).children).toHaveLength(0);
  });

  it("draws the map with the devices' labels and opens a device with Enter", () => {
    withDevices();
    render(<NetworkScreen />);
    expect(screen.getByText("2 of 3 devices online · 2 models serving")).toBeTruthy();
    const marks = screen.getAllByRole("button", { name: /, (online|offline)/ });
    expect(marks.map((m) => m.getAttribute("aria-label"))).toEqual([
      "desk, online, serving qwen3:8b",
      "studio, online, serving gemma3:27b",
      "old-laptop, offline",
    ]);
    expect(screen.getAllByTestId("map-group-label").map((l) => l.textContent)).toEqual(["Shared", "Mine"]);
    fireEvent.keyDown(marks[1]!, { key: "Enter" });
    expect(useAppStore.getState()).toMatchObject({ screen: "device", selectedDevice: "studio" });
    const svg = screen.getByRole("group", { name: "Your devices as a network" });
    const attributes = [...svg.querySelectorAll("*")].flatMap((e) => [...e.attributes].map((a) => a.value));
    expect(attributes.some((value) => value.includes("NaN"))).toBe(false);
  });

  it("switches to the list, remembers it, and lists the groups with cards, models and versions", () => {
    withDevices();
    render(<NetworkScreen />);
    fireEvent.click(screen.getByRole("button", { name: "List" }));
    expect(localStorage.getItem(NETWORK_VIEW_KEY)).toBe("list");
    expect(screen.getByRole("button", { name: "List" }).getAttribute("aria-pressed")).toBe("true");
    const rows = screen.getAllByTestId("list-device").map((row) => row.textContent);
    expect(rows).toEqual(["deskthis deviceRTX A4000qwen3:8bv1.4.0", "old-laptopoffline—", "studioRTX 4090gemma3:27bupdatev1.3.2"]);
    expect(screen.getAllByRole("heading").map((h) => h.textContent)).toContain("Mine");
    fireEvent.click(within(screen.getByRole("region", { name: "Shared" })).getByRole("button"));
    expect(useAppStore.getState().selectedDevice).toBe("studio");
  });

  it("starts from the stored list, falls back to the map on unreadable storage, and is always a list as Devices", () => {
    localStorage.setItem(NETWORK_VIEW_KEY, "list");
    const first = render(<NetworkScreen />);
    expect(screen.getByRole("button", { name: "List" }).getAttribute("aria-pressed")).toBe("true");
    first.unmount();
    const spy = vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    const second = render(<NetworkScreen />);
    expect(screen.getByRole("button", { name: "Map" }).getAttribute("aria-pressed")).toBe("true");
    second.unmount();
    spy.mockRestore();
    localStorage.setItem(NETWORK_VIEW_KEY, "map");
    render(<DevicesScreen />);
    expect(screen.getByRole("heading", { name: "Devices" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Map" })).toBeNull();
    act(() => void fireEvent.click(screen.getByRole("button", { name: "Refresh" })));
    expect(refresh).toHaveBeenCalledTimes(4);
  });
});
