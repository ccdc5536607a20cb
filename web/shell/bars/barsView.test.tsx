// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeTelemetry } from "@/core/records/telemetry";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { relayUsageIn } from "@/test/daemon/fixtures/relay";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { GpuStatusBar } from "./GpuStatusBar";
import { RELAY_POLL_MS, RelayUsageBanner } from "./RelayUsageBanner";

resetStoreEachTest();
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the GPU status bar", () => {
  const telemetry = (gpus: Record<string, unknown>[]) => decodeTelemetry({ gpus });
  const value = (label: string) => screen.getByTestId("gpu-status-bar").querySelector(`[data-item="${label}"] > span:last-child`) as HTMLElement;

  it("shows core and vram in the text colour, then red near full, and only what cards report", () => {
    useAppStore.setState({
      telemetry: telemetry([
        { selected: true, utilizationPercent: 40.9, memoryUsedGigabytes: 3.2, memoryTotalGigabytes: 8 },
        { selected: true, utilizationPercent: 50, memoryUsedGigabytes: 4, memoryTotalGigabytes: 8 },
      ]),
    });
    render(<GpuStatusBar />);
    expect(value("core").textContent).toBe("45%");
    expect(value("vram").textContent).toBe("7.2 / 16.0 GB · 45%");
    expect(value("vram").style.color).toBe("var(--text)");
    expect(screen.queryByText("power")).toBeNull();
    expect(screen.queryByText("temp")).toBeNull();
    act(() =>
      useAppStore.setState({
        telemetry: telemetry([{ selected: true, memoryUsedGigabytes: 15.4, memoryTotalGigabytes: 16, temperatureCelsius: 91, powerDrawWatts: 220.9 }]),
      }),
    );
    expect(value("vram").textContent).toBe("15.4 / 16.0 GB · 96%");
    expect(value("vram").style.color).not.toBe("var(--text)");
    expect(value("temp").textContent).toBe("91°C");
    expect(value("power").textContent).toBe("220 W");
  });

  it("draws again only when what it shows changes, not at every new answer", () => {
    const card = (fields: Record<string, unknown>) => ({ selected: true, memoryTotalGigabytes: 16, temperatureCelsius: 61.2, ...fields });
    useAppStore.setState({ telemetry: telemetry([card({ utilizationPercent: 40.2, memoryUsedGigabytes: 6.11 })]) });
    const commits = vi.fn();
    render(
      <Profiler id="bar" onRender={commits}>
        <GpuStatusBar />
      </Profiler>,
    );
    expect(commits).toHaveBeenCalledTimes(1);
    // New answers whose differences fall below what the bar shows: the same texts and meters.
    act(() => useAppStore.setState({ telemetry: telemetry([card({ utilizationPercent: 40.9, memoryUsedGigabytes: 6.14, temperatureCelsius: 61.8 })]) }));
    act(() => useAppStore.setState({ telemetry: telemetry([card({ utilizationPercent: 40.5, memoryUsedGigabytes: 6.12 })]) }));
    expect(commits).toHaveBeenCalledTimes(1);
    act(() => useAppStore.setState({ telemetry: telemetry([card({ utilizationPercent: 41, memoryUsedGigabytes: 6.12 })]) }));
    expect(commits).toHaveBeenCalledTimes(2);
    expect(value("core").textContent).toBe("41%");
    act(() => useAppStore.setState({ telemetry: telemetry([card({ utilizationPercent: 41, memoryUsedGigabytes: 6.12, temperatureCelsius: 80 })]) }));
    expect(commits).toHaveBeenCalledTimes(3);
    expect(value("temp").textContent).toBe("80°C");
    act(() => useAppStore.setState({ showGpuStatusBar: false }));
    expect(screen.queryByTestId("gpu-status-bar")).toBeNull();
  });

  it("hides without telemetry, without a selected card, and when switched off", () => {
    const { container } = render(<GpuStatusBar />);
    expect(container.innerHTML).toBe("");
    act(() => useAppStore.setState({ telemetry: telemetry([{ selected: false, memoryTotalGigabytes: 8 }]) }));
    expect(container.innerHTML).toBe("");
    act(() => useAppStore.setState({ telemetry: telemetry([{ selected: true, memoryTotalGigabytes: 8 }]), showGpuStatusBar: false }));
    expect(container.innerHTML).toBe("");
  });
});

describe("the relay banner", () => {
  const harness = useStandin();
  const relay = (state: keyof typeof relayUsageIn) => (harness.daemon.state.fixtures.relayUsage = structuredClone(relayUsageIn[state]));
  const relayAsks = () => harness.daemon.log.filter((r) => r.path === "/api/relay-usage").length;

  it("shows the relayed devices, is dismissed until the state changes, and keeps the last answer when a poll fails", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    relay("near");
    render(<RelayUsageBanner />);
    await screen.findByText(/^One device \(laptop\) is being reached through a relay, and 4.60 GB of this month’s 5.00 GB/);
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByTestId("relay-banner")).toBeNull();

    relay("over");
    await act(() => vi.advanceTimersByTimeAsync(RELAY_POLL_MS));
    await screen.findByText(/^This month’s relay allowance is spent \(5.10 GB of 5.00 GB\)/);
    expect(relayAsks()).toBe(2);

    harness.daemon.script({ path: "/api/relay-usage", reply: { status: 500, body: "down" } });
    await act(() => vi.advanceTimersByTimeAsync(RELAY_POLL_MS));
    await vi.waitFor(() => expect(relayAsks()).toBe(3));
    expect(screen.getByTestId("relay-banner").textContent).toContain("allowance is spent");

    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByTestId("relay-banner")).toBeNull();
  });

  it("draws nothing again when a poll answers what it already shows", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    relay("near");
    const commits = vi.fn();
    render(
      <Profiler id="banner" onRender={commits}>
        <RelayUsageBanner />
      </Profiler>,
    );
    await screen.findByTestId("relay-banner");
    // A tick asks again only once the last answer was taken in: request n + 1 shows that answer n has been.
    const answered = (polls: number) =>
      vi.waitFor(async () => {
        await act(() => vi.advanceTimersByTimeAsync(RELAY_POLL_MS));
        expect(relayAsks()).toBeGreaterThan(polls);
      }, { timeout: 20_000 });
    // React may render once more after a render before it can skip an equal state.
    await answered(2);
    const drawn = commits.mock.calls.length;
    await answered(4);
    expect(commits).toHaveBeenCalledTimes(drawn);
  });

  it("shows nothing while no device is relayed and the allowance is not spent", async () => {
    relay("direct");
    const { container } = render(<RelayUsageBanner />);
    await vi.waitFor(() => expect(relayAsks()).toBe(1));
    expect(container.innerHTML).toBe("");
  });

  it("skips a tick while the last request still runs", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    harness.daemon.script({ path: "/api/relay-usage", times: 1, reply: { delayMs: 300 } });
    render(<RelayUsageBanner />);
    await vi.waitFor(() => expect(relayAsks()).toBe(1));
    await act(() => vi.advanceTimersByTimeAsync(RELAY_POLL_MS));
    expect(relayAsks()).toBe(1);
    await screen.findByTestId("relay-banner");
  });
});
