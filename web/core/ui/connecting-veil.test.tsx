// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ConnectingVeil } from "./connecting-veil";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const veil = () => screen.queryByTestId("connecting-veil");
const wait = (ms: number) => act(async () => vi.advanceTimersByTime(ms));

describe("ConnectingVeil", () => {
  it("shows the wordmark while visible", () => {
    render(<ConnectingVeil visible />);
    expect(veil()?.className).toBe("veil");
    expect(screen.getByAltText("Tesselyn is connecting").getAttribute("width")).toBe("168");
  });

  it("renders nothing when it starts hidden", () => {
    render(<ConnectingVeil visible={false} />);
    expect(veil()).toBeNull();
  });

  it("fades out and is removed 450 ms after it is hidden", async () => {
    const { rerender } = render(<ConnectingVeil visible />);
    rerender(<ConnectingVeil visible={false} />);
    expect(veil()?.className).toBe("veil exit");
    await wait(449);
    expect(veil()).not.toBeNull();
    await wait(1);
    expect(veil()).toBeNull();
  });

  it("never disappears when shown again within the fade", async () => {
    const { rerender } = render(<ConnectingVeil visible />);
    rerender(<ConnectingVeil visible={false} />);
    await wait(300);
    rerender(<ConnectingVeil visible />);
    expect(veil()?.className).toBe("veil");
    await wait(1_000);
    expect(veil()?.className).toBe("veil");
  });

  it("comes back after it was removed", async () => {
    const { rerender } = render(<ConnectingVeil visible />);
    rerender(<ConnectingVeil visible={false} />);
    await wait(450);
    rerender(<ConnectingVeil visible />);
    expect(veil()?.className).toBe("veil");
  });
});
