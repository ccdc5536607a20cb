// Where the network map draws each device: this device in the middle, the others on an ellipse
// around it, each group together with an empty slot between groups, and on two rings when crowded.
import { groupsInOrder } from "./networkDevices";

export const MAP_WIDTH = 800;
export const MAP_HEIGHT = 560;
export const CENTRE = { x: 400, y: 270 } as const;
const RADIUS_X = 300;
const RADIUS_Y = 195;
const CROWDED_ABOVE = 12;

export interface MapDevice {
  node: { hostname: string; thisDevice: boolean };
  group: string;
}

export interface PlacedDevice<D extends MapDevice = MapDevice> {
  device: D;
  x: number;
  y: number;
  centre: boolean;
}

export interface GroupLabel {
  group: string;
  x: number;
  y: number;
  anchor: "start" | "middle" | "end";
}

export interface MapLayout<D extends MapDevice = MapDevice> {
  /** The centre first, then the others in their drawing order. */
  placed: PlacedDevice<D>[];
  labels: GroupLabel[];
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

export function layoutNetworkMap<D extends MapDevice>(devices: readonly D[]): MapLayout<D> {
  if (devices.length === 0) return { placed: [], labels: [] };
  const centre = devices.find((d) => d.node.thisDevice) ?? devices[0]!;
  const placed: PlacedDevice<D>[] = [{ device: centre, ...CENTRE, centre: true }];
  const groups = groupsInOrder(devices.filter((d) => d !== centre));
  const others = groups.reduce((sum, g) => sum + g.members.length, 0);
  if (others === 0) return { placed, labels: [] };

  const gaps = groups.length > 1 ? groups.length : 0;
  const slots = others + gaps;
  const crowded = others > CROWDED_ABOVE;
  const labels: GroupLabel[] = [];
  let counter = 0;
  let k = 0;
  groups.forEach(({ group, members }, g) => {
    if (g === 0 && gaps > 0) counter += 0.5;
    else if (g > 0) counter += 1;
    let sumSin = 0;
    let sumCos = 0;
    for (const device of members) {
      const angle = -Math.PI / 2 + (counter / slots) * 2 * Math.PI;
      counter += 1;
      const ring = crowded ? (k % 2 === 1 ? 1.22 : 0.82) : 1;
      const cos = Math.cos(angle);
      const sin = Math.sin(angle);
      placed.push({ device, x: CENTRE.x + cos * RADIUS_X * ring, y: CENTRE.y + sin * RADIUS_Y * ring, centre: false });
      sumSin += sin;
      sumCos += cos;
      k += 1;
    }
    if (groups.length > 1) {
      // Members spread evenly around the whole ellipse cancel out; their direction is then "up".
      const theta = sumSin === 0 && sumCos === 0 ? -Math.PI / 2 : Math.atan2(sumSin, sumCos);
      const cos = Math.cos(theta);
      labels.push({
        group,
        x: clamp(CENTRE.x + cos * 340 * (crowded ? 1.22 : 1), 8, MAP_WIDTH - 8),
        y: clamp(CENTRE.y + Math.sin(theta) * 257 * (crowded ? 1.15 : 1), 14, MAP_HEIGHT - 6),
        anchor: cos > 0.35 ? "start" : cos < -0.35 ? "end" : "middle",
      });
    }
  });
  return { placed, labels };
}
