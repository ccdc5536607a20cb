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

  it("write transforms on each visible frame and stop when told", () => {
    const frames: ((time: number) => void)[] = [];
    let visible = true;
    let cancelled = 0;
    const clock: FrameClock = {
      request: (callback) => frames.push(callback),
      cancel: () => void (cancelled += 1),
      isVisible: () => visible,
      random: () => 0,
    };
    const written: string[][] = [];
    const elements = Array.from({ length: 7 }, (_, i) => ({
      setAttribute: (_name: string, value: string) => (written[i] ??= []).push(value),
    })) as unknown as Element[];
    const stop = animatePackets(elements, centre, ends, clock);
    frames.shift()!(1000);
    frames.shift()!(1016);
    expect(written[0]).toEqual(["translate(0.00,0.00)", "translate(1.44,0.00)"]);
    visible = false;
    frames.shift()!(5000);
    expect(written[0]).toHaveLength(2);
    stop();
    expect(cancelled).toBe(1);
  });
});
