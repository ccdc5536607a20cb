// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { ImageScreen } from "./ImageScreen";

resetStoreEachTest();
afterEach(cleanup);

describe("the image screen with the stand-in daemon", () => {
  const harness = useStandin();

  it("shows the empty panel without an image model", () => {
    render(<ImageScreen />);
    expect(screen.getByTestId("empty-fleet-panel").textContent).toContain("No device on your account draws yet");
    expect(screen.getByRole("button", { name: "Generate" })).toHaveProperty("disabled", true);
  });

  it("draws a picture into a card, keeps the prompt, and shows a failure in the status lines", async () => {
    harness.daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.4.0", hostname: "standin" });
    const flux = harness.daemon.state.fixtures.capabilities.find((c) => c.identifier === "flux-schnell")!;
    flux.state = "serving";
    await act(() => useAppStore.getState().refresh());
    render(<ImageScreen />);
    expect(screen.getByTestId("studio-idle").textContent).toContain("Rendering on flux-schnell");
    const field = screen.getByPlaceholderText("Describe an image…");
    fireEvent.change(field, { target: { value: "  a red kite  " } });
    fireEvent.keyDown(field, { key: "Enter" });
    await screen.findByAltText("a red kite");
    expect(screen.getByText(/^frame-0\.png · 4 KB$/)).toBeTruthy();
    expect(field).toHaveProperty("value", "  a red kite  ");
    expect(harness.daemon.log.filter((r) => r.path === "/api/generate").map((r) => JSON.parse(r.body).prompt)).toEqual(["a red kite"]);

    fireEvent.change(field, { target: { value: "fail please" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect((await screen.findByRole("alert")).textContent).toBe("the model ran out of memory");
    expect(screen.getAllByRole("img")).toHaveLength(1);
  });
});
