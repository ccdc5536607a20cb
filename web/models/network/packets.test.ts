import { describe, expect, it } from "vitest";
import { animatePackets, initialPackets, packetTransform, stepPacket, type FrameClock } from "./packets";

const centre = { x: 0, y: 0 };
const ends = [{ x: 100, y: 0 }, { x: 0, y: 200 }];

describe("packets", () => {
  it("start spread over the online devices at their own speeds", () => {
    expect(initialPackets(0)).toEqual([]);
    expect(initialPackets(2).map((p) => [p.line, p.outward, p.speed, p.distance])).toEqual([
      [0, true, 90, 0],
      [1, false, 120, 37],
      [0, true, 150, 74],
      [1, false, 90, 11],
      [0, true, 120, 48],
      [1, false, 150, 85],
      [0, true, 90, 22],
    ]);
  });

  it("move at most 0.05 s per frame, then restart on a random line", () => {
    const packet = { line: 0, outward: true, speed: 100, distance: 0 };
    stepPacket(packet, 10, centre, ends, () => 0.9);
    expect(packet.distance).toBe(5);
    expect(packetTransform(packet, centre, ends)).toBe("translate(5.00,0.00)");
    packet.outward = false;
    expect(packetTransform(packet, centre, ends)).toBe("translate(95.00,0.00)");
    packet.distance = 99;
    stepPacket(packet, 0.05, centre, ends, () => 0.9);
    expect(packet).toEqual({ line: 1, outward: false, speed: 100, distance: 0 });
  });

  it("write transforms on each visible frame, ask for none while hidden, and stop when told", () => {
    const frames: ((time: number) => void)[] = [];
    let visible = true;
    let cancelled = 0;
    const watchers = new Set<() => void>();
    const clock: FrameClock = {
      request: (callback) => frames.push(callback),
      cancel: () => void (cancelled += 1),
      isVisible: () => visible,
      watchVisibility: (changed) => {
        watchers.add(changed);
        return () => watchers.delete(changed);
      },
      random: () => 0,
    };
    const setVisible = (value: boolean) => {
      visible = value;
      watchers.forEach((changed) => changed());
    };
    const written: string[][] = [];
    const elements = Array.from({ length: 7 }, (_, i) => ({
      setAttribute: (_name: string, value: string) => (written[i] ??= []).push(value),
    })) as unknown as Element[];
    const stop = animatePackets(elements, centre, ends, clock);
    frames.shift()!(1000);
    frames.shift()!(1016);
    expect(written[0]).toEqual(["translate(0.00,0.00)", "translate(1.44,0.00)"]);

    // Hidden: the frame already asked for moves nothing and asks for no other.
    setVisible(false);
    expect(frames).toHaveLength(1);
    frames.shift()!(5000);
    expect(written[0]).toHaveLength(2);
    expect(frames).toHaveLength(0);

    // Shown again: one frame is asked for, and the packets go on from where they were.
    setVisible(true);
    setVisible(true);
    expect(frames).toHaveLength(1);
    frames.shift()!(9000);
    frames.shift()!(9016);
    expect(written[0]).toEqual(["translate(0.00,0.00)", "translate(1.44,0.00)", "translate(1.44,0.00)", "translate(2.88,0.00)"]);

    stop();
    expect(cancelled).toBe(1);
    expect(watchers.size).toBe(0);
    setVisible(false);
    setVisible(true);
    expect(frames).toHaveLength(1);
  });

  it("ask for no frame when started in a hidden page", () => {
    const frames: ((time: number) => void)[] = [];
    const watchers: (() => void)[] = [];
    const clock: FrameClock = {
      request: (callback) => frames.push(callback),
      cancel: () => undefined,
      isVisible: () => false,
      watchVisibility: (changed) => (watchers.push(changed), () => undefined),
      random: () => 0,
    };
    const elements = Array.from({ length: 7 }, () => ({ setAttribute: () => undefined })) as unknown as Element[];
    animatePackets(elements, centre, ends, clock);
    expect(frames).toHaveLength(0);
    expect(watchers).toHaveLength(1);
  });
});
