// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { decodeFleetNode } from "@/core/records/status";
import { useStandin } from "@/test/daemon/useStandin";
import { REMOTE_DEVICE } from "@/test/daemon/fixtures/devices";
import { createNodeManager } from "./nodeManager";
import { NodeManagementPanel } from "./NodeManagementPanel";

afterEach(cleanup);
const harness = useStandin();
const node = `/api/nodes/${REMOTE_DEVICE}`;
const remote = () => harness.daemon.state.fixtures.devices.get(REMOTE_DEVICE)!;
const fleetNode = () => decodeFleetNode(remote().node);
const never = () => new Promise<void>(() => undefined);

async function showPanel() {
  const manager = createNodeManager(REMOTE_DEVICE, () => undefined, () => undefined, never);
  render(<NodeManagementPanel node={fleetNode()} manager={manager} />);
  await act(() => manager.refresh());
  return manager;
}
const cardButtons = () => screen.getAllByRole("button").filter((b) => b.classList.contains("row-button")) as HTMLButtonElement[];

describe("the management panel of another device", () => {
  it("shows the device's error in place of everything it could not read", async () => {
    harness.daemon.script({ path: `${node}/setup`, reply: { status: 502, body: "studio is unreachable" } });
    const manager = createNodeManager(REMOTE_DEVICE, () => undefined, () => undefined, never);
    render(<NodeManagementPanel node={fleetNode()} manager={manager} />);
    expect(screen.getByText(`Asking ${REMOTE_DEVICE} about itself…`)).toBeTruthy();
    await act(() => manager.refresh());
    expect(screen.getByText(`agent answered 502 on ${node}/setup: studio is unreachable`)).toBeTruthy();
    expect(screen.queryByText(/Asking/)).toBeNull();
    expect(screen.queryByText("Serving now")).toBeNull();
    expect(screen.getByRole("button", { name: "Remove from account" })).toBeTruthy();
  });

  it("lists what it serves, its cards, its set-up and its disk", async () => {
    await showPanel();
    expect(screen.getByText("daemon v1.3.2 · a newer release is published")).toBeTruthy();
    expect(screen.getByText("Serving now")).toBeTruthy();
    expect(cardButtons().map((b) => b.textContent)).toEqual(["0 · RTX 409018.2 / 24.0 GB · 35% · 61°C", "1 · RTX A40002.0 / 16.0 GB · 45% · 61°C"]);
    expect(screen.getByRole("button", { name: "Switch to Qwen3 8B" })).toBeTruthy();
    expect(screen.getByTestId("disk-group").textContent).toBe("ImagesFLUX.1 schnell2 files12.3 GBRemove");
    expect(screen.getByTestId("disk-file").textContent).toBe("Chatgemma-3-27b-q4.gguf17.0 GBRemove");
    fireEvent.click(screen.getByRole("tab", { name: "Images" }));
    expect(screen.getAllByRole("radio").map((r) => r.textContent)).toEqual(["FLUX.1 schnellrecommended~6 s/image · 12.0 GB"]);
  });

  it("keeps the last graphics card selected and says why", async () => {
    await showPanel();
    fireEvent.click(cardButtons()[0]!);
    await waitFor(() => expect(cardButtons()[0]!.getAttribute("aria-pressed")).toBe("false"));
    expect(harness.daemon.log.find((r) => r.path === `${node}/gpus/selection`)!.body).toBe('{"selectedGpuIndices":[1]}');
    expect(screen.getByText("not serving")).toBeTruthy();
    harness.daemon.log.length = 0;
    fireEvent.click(cardButtons()[1]!);
    expect(screen.getByText("at least one GPU must stay selected")).toBeTruthy();
    expect(harness.daemon.log).toHaveLength(0);
    fireEvent.click(cardButtons()[0]!);
    await waitFor(() => expect(cardButtons().every((b) => b.getAttribute("aria-pressed") === "true")).toBe(true));
    expect(harness.daemon.log[0]!.body).toBe('{"selectedGpuIndices":[]}');
    expect(screen.queryByText("at least one GPU must stay selected")).toBeNull();
  });

  it("asks before removing the device from the account, and can step back", async () => {
    await showPanel();
    fireEvent.click(screen.getByRole("button", { name: "Remove from account" }));
    expect(screen.getByText(/^This deregisters studio from the coordinator/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByText(/^This deregisters/)).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Remove from account" }));
    harness.daemon.script({ path: `${node}/reset`, times: 1, reply: { status: 409, body: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Yes, remove studio" }));
    await screen.findByText(`agent answered 409 on ${node}/reset:`);
    fireEvent.click(screen.getByRole("button", { name: "Yes, remove studio" }));
    await waitFor(() => expect(harness.daemon.state.fixtures.devices.has(REMOTE_DEVICE)).toBe(false));
  });

  it("sends one reset for a double click", async () => {
    await showPanel();
    fireEvent.click(screen.getByRole("button", { name: "Remove from account" }));
    let answer!: () => void;
    harness.daemon.script({ path: `${node}/reset`, times: 1, reply: { until: new Promise<void>((resolve) => (answer = resolve)) } });
    const yes = screen.getByRole("button", { name: "Yes, remove studio" }) as HTMLButtonElement;
    fireEvent.click(yes);
    fireEvent.click(yes);
    expect(yes.disabled).toBe(true);
    await waitFor(() => expect(harness.daemon.log.filter((r) => r.path === `${node}/reset`)).toHaveLength(1));
    answer();
    await waitFor(() => expect(harness.daemon.state.fixtures.devices.has(REMOTE_DEVICE)).toBe(false));
    expect(harness.daemon.log.filter((r) => r.path === `${node}/reset`)).toHaveLength(1);
  });

  it("asks the device to update and shows what it answered", async () => {
    await showPanel();
    fireEvent.click(screen.getByRole("button", { name: "Update now" }));
    await screen.findByText("the app there installs v1.4.0 and relaunches — when it next opens, if it is quit");
  });
});
