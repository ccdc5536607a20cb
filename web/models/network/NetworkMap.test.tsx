// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeCapability, decodeFleetNode } from "@/core/records/status";
import { NetworkMap } from "./NetworkMap";
import { networkDevices } from "./networkDevices";
import type { FrameClock } from "./packets";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

/** Frames run when the test says; counts what the map asked for and cancelled. */
function manualClock() {
  let pending: ((time: number) => void) | null = null;
  let now = 0;
  const counts = { requested: 0, cancelled: 0 };
  const clock: FrameClock = {
    request: (callback) => {
      counts.requested += 1;
      pending = callback;
      return counts.requested;
    },
    cancel: () => {
      counts.cancelled += 1;
      pending = null;
    },
    isVisible: () => true,
    watchVisibility: () => () => undefined,
    random: () => 0.25,
  };
  const frames = (n: number) =>
    act(() => {
      for (let i = 0; i < n; i += 1) {
        const run = pending;
        pending = null;
        now += 16;
        run?.(now);
      }
    });
  return { clock, counts, frames };
}

const devicesOf = (online: string[], serving = "qwen3:8b") =>
  networkDevices(
    [
      decodeFleetNode({ hostname: "desk", online: true, thisDevice: true }),
      ...online.map((hostname) => decodeFleetNode({ hostname, online: true })),
      decodeFleetNode({ hostname: "old-laptop", online: false }),
    ],
    [decodeCapability({ node: "studio", identifier: serving, kind: "CAPABILITY_KIND_CHAT" })],
    [],
  );

const packets = () => screen.getAllByTestId("map-packet").map((p) => p.getAttribute("transform"));

describe("the map's packets", () => {
  it("go on where they are when a new device list places the same devices, and start again when the placement changes", () => {
    const { clock, counts, frames } = manualClock();
    const { rerender } = render(<NetworkMap devices={devicesOf(["studio"])} onOpen={() => undefined} clock={clock} />);
    frames(20);
    const moved = packets();
    expect(moved).toHaveLength(7);
    expect(moved.every((t) => t !== "translate(-100,-100)")).toBe(true);

    // Equal content, new arrays; then a served model renamed: the lines stay where they were.
    rerender(<NetworkMap devices={devicesOf(["studio"])} onOpen={() => undefined} clock={clock} />);
    rerender(<NetworkMap devices={devicesOf(["studio"], "gemma3:27b")} onOpen={() => undefined} clock={clock} />);
    expect(counts.cancelled).toBe(0);
    expect(packets()).toEqual(moved);
    frames(1);
    expect(packets()).not.toEqual(moved);

    // Another device comes online: the lines move and the packets start from their beginning.
    rerender(<NetworkMap devices={devicesOf(["studio", "nas-box"])} onOpen={() => undefined} clock={clock} />);
    expect(counts.cancelled).toBe(1);
    frames(1);
    const restarted = packets();
    rerender(<NetworkMap devices={devicesOf(["studio", "nas-box"])} onOpen={() => undefined} clock={clock} />);
    frames(1);
    expect(counts.cancelled).toBe(1);
    expect(packets()).not.toEqual(restarted);
  });

  it.each([
    ["stay outside the drawing and ask for no frame when the user prefers reduced motion", true],
    ["move when the user does not", false],
  ])("%s", (_name, reduce) => {
    vi.stubGlobal("matchMedia", (query: string) => ({ matches: reduce && query === "(prefers-reduced-motion: reduce)" }));
    const { clock, counts, frames } = manualClock();
    render(<NetworkMap devices={devicesOf(["studio"])} onOpen={() => undefined} clock={clock} />);
    frames(5);
    expect(counts.requested === 0).toBe(reduce);
    expect(packets().every((t) => t === "translate(-100,-100)")).toBe(reduce);
  });
});
