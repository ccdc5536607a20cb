// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeSetupAnswer } from "@/core/records/setup";
import { decodeTelemetry } from "@/core/records/telemetry";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { bodiesOf, resetStoreEachTest } from "@/test/store/storeReset";
import { HardwarePage } from "./HardwarePage";

const harness = useStandin();
const refreshSetup = vi.fn(async () => undefined);
resetStoreEachTest(() => {
  refreshSetup.mockClear();
  return { refreshSetup };
});
afterEach(cleanup);

const card = (index: number, selected = true) => ({ index, name: `NVIDIA GeForce RTX 40${index}0`, utilizationPercent: 35.9, memoryUsedGigabytes: 11.5, memoryTotalGigabytes: 12, powerDrawWatts: 180.7, selected });
const setup = decodeSetupAnswer({
  hardware: {
    graphics: {
      detectedVendor: "nvidia",
      detectedDriverVersion: "525.1",
      minimumDriverVersion: "535.0",
      driverSatisfiesMinimum: false,
      nativeBackend: "cuda",
      selectedBackends: { chat: "vulkan" },
      remediation: { summary: "Update the driver", downloadUrl: "https://example.test/driver" },
    },
  },
});

describe("the hardware page", () => {
  it("asks for the set-up when it has none, and says when there is no card", () => {
    render(<HardwarePage />);
    expect(refreshSetup).toHaveBeenCalledTimes(1);
    expect(screen.getByText("No GPU to show — this machine serves on its CPU.")).toBeTruthy();
  });

  it("shows the drivers, the remedy, the slower build and a single card without a choice", () => {
    useAppStore.setState({ setup, telemetry: decodeTelemetry({ gpus: [card(0)] }) });
    render(<HardwarePage />);
    expect(refreshSetup).not.toHaveBeenCalled();
    const drivers = screen.getByTestId("drivers");
    expect(drivers.textContent).toBe("GraphicsnvidiaDriver525.1 (needs 535.0 or newer)Vulkanloader not installed");
    expect(within(drivers).getByText("525.1 (needs 535.0 or newer)").className).toContain("text-amber");
    expect(screen.getByText("Update the driver")).toBeTruthy();
    expect(screen.getByTitle("CUDA would be faster on this machine").textContent).toBe("Vulkan");
    const gpu = screen.getByTestId("gpu-card");
    expect(gpu.textContent).toBe("RTX 4000Core35%Memory11.5 / 12.0 GB · 95%Power180 W");
    expect(within(gpu).queryByRole("button")).toBeNull();
  });

  it("excludes a card of two, and refuses to exclude the last included one", async () => {
    const two = decodeTelemetry({ gpus: [card(0), card(1)] });
    harness.daemon.state.fixtures.devices.get(harness.daemon.state.status.hostname)!.telemetry = two;
    useAppStore.setState({ setup, telemetry: two });
    render(<HardwarePage />);
    const [first, second] = screen.getAllByTestId("gpu-card");
    expect(first!.textContent).toContain("0 · RTX 4000");
    fireEvent.click(within(second!).getByRole("button", { name: "Exclude from serving" }));
    await waitFor(() => expect(bodiesOf(harness.daemon.log, "POST", "/api/gpus/selection")).toEqual([{ selectedGpuIndices: [0] }]));
    await waitFor(() => expect(screen.getAllByTestId("gpu-card")[1]!.textContent).toContain("not serving"));
    fireEvent.click(within(screen.getAllByTestId("gpu-card")[0]!).getByRole("button", { name: "Exclude from serving" }));
    expect(screen.getByRole("alert").textContent).toBe("at least one GPU must stay included");
    expect(bodiesOf(harness.daemon.log, "POST", "/api/gpus/selection")).toHaveLength(1);
    expect(screen.getByText(/^Engines use the included cards from their next start/)).toBeTruthy();
  });
});
