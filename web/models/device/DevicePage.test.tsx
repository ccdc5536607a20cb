// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeCapability, decodeFleetNode, decodeNodeProfile } from "@/core/records/status";
import { decodeProvider } from "@/core/records/runtimes";
import { useAppStore } from "@/core/store";
import { sentRequests } from "@/test/daemon/sentRequests";
import { useStandin } from "@/test/daemon/useStandin";
import { DevicePage } from "./DevicePage";
import { ThisDeviceUpdateRow } from "./NodeUpdateRow";
import type { UpdateState } from "@/core/updates/pageUpdater";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { until } from "@/test/store/storeTesting";

const harness = useStandin();
const toggleNodeManagement = vi.fn();
const stopServingOn = vi.fn(async (_node: string, _modality: string, done?: (e: string | null) => void) => done?.("the runner did not stop"));
resetStoreEachTest(() => {
  toggleNodeManagement.mockClear();
  return { toggleNodeManagement, stopServingOn, loadRuntimes: vi.fn(async () => undefined) };
});
afterEach(cleanup);

const show = (hostname: string, nodes: ReturnType<typeof decodeFleetNode>[] = []) => {
  useAppStore.setState({ selectedDevice: hostname, nodes, screen: "device" });
  return render(<DevicePage />);
};

const studio = decodeFleetNode({ hostname: "studio", online: true, badge: "Shared", daemonVersion: "1.3.2", updateAvailable: true });

describe("the device page", () => {
  it("says when the device has left the network", () => {
    show("ghost");
    expect(screen.getByRole("heading", { name: "ghost" })).toBeTruthy();
    expect(screen.getByText("This device is no longer in your network.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Network" }));
    expect(useAppStore.getState().screen).toBe("network");
    cleanup();
    show("");
    expect(screen.getByRole("heading", { name: "Device" })).toBeTruthy();
  });

  it("shows an offline device's absence and asks nothing of it", async () => {
    const sent = sentRequests();
    const laptop = decodeFleetNode({ hostname: "laptop", online: false, lastSeen: "not a date", updateRequired: true });
    show("laptop", [laptop]);
    expect(screen.getByText("Mine · offline")).toBeTruthy();
    expect(screen.getByText("Offline — its readings and controls come back when it does.")).toBeTruthy();
    expect(screen.getByTestId("update-row").textContent).toContain("Below your network's minimum version");
    expect(screen.getByRole("button", { name: "Update and restart" }).hasAttribute("disabled")).toBe(true);
    expect(screen.getByText("Nothing is serving on laptop.")).toBeTruthy();
    // Back online it reads at once: a read asked for while it was offline would have gone first.
    act(() => useAppStore.setState({ nodes: [{ ...laptop, online: true }] }));
    const readings = ["GET /api/nodes/laptop/telemetry", "GET /api/nodes/laptop/telemetry?history=week"];
    await until(() => harness.daemon.log.filter((r) => r.path.includes("telemetry")).length >= readings.length, "the online readings");
    expect(sent().filter((r) => r.includes("telemetry"))).toEqual(readings);
  });

  it("reads another device's telemetry, starts its runtimes, stops its models and asks it to update", async () => {
    useAppStore.setState({
      profiles: { studio: decodeNodeProfile({ hostname: "studio", profile: { gpuName: "NVIDIA GeForce RTX 4090", runtimes: [{ name: "ollama", displayName: "", installed: true }] } }) },
      capabilities: [decodeCapability({ node: "studio", identifier: "org/gemma3:27b", kind: "CAPABILITY_KIND_CHAT", state: "serving", canStop: true, modality: "chat" })],
    });
    show("studio", [studio]);
    expect(screen.getByText("Shared · online · v1.3.2 · RTX 4090")).toBeTruthy();
    await waitFor(() => expect(screen.getAllByTestId("reading-tile")[0]!.textContent).toContain("12%"));
    expect(harness.daemon.log.map((r) => r.path)).toContain("/api/nodes/studio/telemetry");
    expect((await screen.findByTestId("usage")).textContent).toContain("Requests it answered, last 7 days");
    expect(harness.daemon.log.map((r) => r.path)).toContain("/api/nodes/studio/telemetry?history=week");

    const runtime = screen.getByTestId("device-runtime");
    expect(runtime.textContent).toContain("ollamastopped");
    fireEvent.click(within(runtime).getByRole("button", { name: "Start" }));
    await waitFor(() => expect(harness.daemon.log.some((r) => r.method === "POST" && r.path === "/api/nodes/studio/providers/ollama/start")).toBe(true));

    const model = screen.getByTestId("running-model");
    expect(model.textContent).toBe("gemma3:27bChatStop");
    fireEvent.click(within(model).getByRole("button", { name: "Stop" }));
    expect(stopServingOn).toHaveBeenCalledWith("studio", "chat", expect.any(Function));
    expect(await screen.findByText("the runner did not stop")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Update and restart" }));
    await waitFor(() => expect(screen.getByTestId("update-row").textContent).toBe("Installing — it restarts on its own"));

    fireEvent.click(screen.getByRole("button", { name: /Models and serving/ }));
    expect(toggleNodeManagement).toHaveBeenCalledWith("studio");
  });

  it("lists this device's runtimes and leads to its settings pages", () => {
    useAppStore.setState({
      runtimes: [
        decodeProvider({ name: "ollama", displayName: "Ollama", installed: true, reachable: true, lifecycle: { canStop: true } }),
        decodeProvider({ name: "idle", displayName: "Idle", installed: true }),
        decodeProvider({ name: "needs", displayName: "Needs a model", installed: true, lifecycle: { canStart: true, startNeedsModel: true } }),
      ],
    });
    show("desk", [decodeFleetNode({ hostname: "desk", online: true, thisDevice: true })]);
    expect(screen.getByText("this device · online")).toBeTruthy();
    expect(screen.getAllByTestId("device-runtime").map((r) => r.textContent)).toEqual(["OllamarunningStop", "Needs a modelstopped"]);
    const manage = screen.getByRole("region", { name: "Manage" });
    expect(within(manage).getAllByRole("button").map((b) => b.textContent?.split("What")[0]?.split("Ollama")[0]?.split("Who")[0])).toHaveLength(5);
    fireEvent.click(within(manage).getByRole("button", { name: /^Hardware/ }));
    expect(useAppStore.getState().screen).toBe("hardware");
    fireEvent.click(within(manage).getByRole("button", { name: /^Sharing/ }));
    expect(useAppStore.getState().screen).toBe("access");
    fireEvent.click(within(manage).getByRole("button", { name: /^Runtimes/ }));
    expect(useAppStore.getState().screen).toBe("runners");
  });
});

describe("this device's update row", () => {
  it.each([
    [{ phase: "available", version: "1.5.0" }, "Version 1.5.0 is available", "Update", "install"],
    [{ phase: "ready", version: "1.5.0" }, "Version 1.5.0 is ready — restart to run it", "Restart now", "restart"],
  ] as const)("in phase %j reads %s", (state, text, label, action) => {
    const updater = { state: state as UpdateState, install: vi.fn(async () => undefined), restart: vi.fn(async () => undefined) };
    render(<ThisDeviceUpdateRow updater={updater} />);
    expect(screen.getByTestId("update-row").textContent).toBe(text + label);
    fireEvent.click(screen.getByRole("button", { name: label }));
    expect(updater[action]).toHaveBeenCalledTimes(1);
  });

  it.each(["checking", "current", "downloading", "failed"])("shows nothing in phase %s", (phase) => {
    const { container } = render(<ThisDeviceUpdateRow updater={{ state: { phase, version: "1", percent: 1, reason: "x" } as UpdateState, install: vi.fn(), restart: vi.fn() }} />);
    expect(container.textContent).toBe("");
  });
});
