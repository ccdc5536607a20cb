import { describe, expect, it } from "vitest";
import { layoutNetworkMap, type MapDevice } from "./layoutNetworkMap";

const device = (hostname: string, group = "Mine", thisDevice = false): MapDevice => ({ node: { hostname, thisDevice }, group });
const round = (n: number) => Math.round(n * 100) / 100;
const points = (devices: MapDevice[]) =>
  layoutNetworkMap(devices).placed.map((p) => [p.device.node.hostname, round(p.x), round(p.y)]);

describe("layoutNetworkMap", () => {
  it("places nothing for no device, and one device alone in the middle without labels", () => {
    expect(layoutNetworkMap([])).toEqual({ placed: [], labels: [] });
    const alone = layoutNetworkMap([device("desk", "Mine", true)]);
    expect(alone.placed.map((p) => [p.x, p.y, p.centre])).toEqual([[400, 270, true]]);
    expect(alone.labels).toEqual([]);
  });

  it("centres the first device when none is this one, and starts a single group straight above", () => {
    expect(points([device("a"), device("b"), device("c")])).toEqual([
      ["a", 400, 270],
      ["b", 400, 75],
      ["c", 400, 465],
    ]);
  });

  it("puts two groups of one half a slot and one and a half slots after the top, labels beyond them", () => {
    const layout = layoutNetworkMap([device("me", "Mine", true), device("a", "Mine"), device("b", "Shared")]);
    // Four slots: a at 0.5, an empty slot at 1.5, b at 2.5.
    const at = (slot: number) => -Math.PI / 2 + (slot / 4) * 2 * Math.PI;
    expect(layout.placed.slice(1).map((p) => [round(p.x), round(p.y)])).toEqual([
      [round(400 + Math.cos(at(0.5)) * 300), round(270 + Math.sin(at(0.5)) * 195)],
      [round(400 + Math.cos(at(2.5)) * 300), round(270 + Math.sin(at(2.5)) * 195)],
    ]);
    const [first, second] = layout.labels;
    expect(first).toMatchObject({ group: "Mine", anchor: "start" });
    expect(first!.x).toBeGreaterThan(layout.placed[1]!.x);
    expect(second).toMatchObject({ group: "Shared", anchor: "end" });
    expect(second!.x).toBeLessThan(layout.placed[2]!.x);
    expect(second!.y).toBeGreaterThan(layout.placed[2]!.y);
    for (const label of layout.labels) {
      expect(label.x).toBeGreaterThanOrEqual(8);
      expect(label.x).toBeLessThanOrEqual(792);
      expect(label.y).toBeGreaterThanOrEqual(14);
      expect(label.y).toBeLessThanOrEqual(554);
    }
  });

  it("keeps the members of a group together in the order the groups first occur", () => {
    const layout = layoutNetworkMap([device("me", "Mine", true), device("a", "X"), device("b", "Y"), device("c", "X")]);
    expect(layout.placed.map((p) => p.device.node.hostname)).toEqual(["me", "a", "c", "b"]);
    expect(layout.labels.map((l) => l.group)).toEqual(["X", "Y"]);
  });

  it("alternates crowded devices between an outer and an inner ring", () => {
    const others = Array.from({ length: 13 }, (_, i) => device(`d${i}`));
    const layout = layoutNetworkMap([device("me", "Mine", true), ...others]);
    const scale = layout.placed.slice(1).map((p, k) => {
      const angle = -Math.PI / 2 + (k / 13) * 2 * Math.PI;
      return round(Math.abs(Math.cos(angle)) > 0.5 ? (p.x - 400) / (Math.cos(angle) * 300) : (p.y - 270) / (Math.sin(angle) * 195));
    });
    expect(scale).toEqual(Array.from({ length: 13 }, (_, k) => (k % 2 === 1 ? 1.22 : 0.82)));
  });

  it("clamps labels of a crowded map into the drawing and never yields NaN", () => {
    const many = Array.from({ length: 300 }, (_, i) => device(`d${i}`, `g${i % 7}`));
    const layout = layoutNetworkMap([device("me", "Mine", true), ...many]);
    const numbers = [...layout.placed.flatMap((p) => [p.x, p.y]), ...layout.labels.flatMap((l) => [l.x, l.y])];
    expect(numbers.every(Number.isFinite)).toBe(true);
    expect(layout.labels.every((l) => l.x >= 8 && l.x <= 792 && l.y >= 14 && l.y <= 554)).toBe(true);
    const top = layoutNetworkMap([device("me", "Mine", true), ...Array.from({ length: 13 }, (_, i) => device(`u${i}`, i === 0 ? "Up" : "Rest"))]);
    expect(top.labels.find((l) => l.group === "Up")!.y).toBe(14);
  });
});
