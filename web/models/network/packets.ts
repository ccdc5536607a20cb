// The packets that travel along the map's lines. They move on animation frames by writing their
// transform attribute directly, so the map itself never renders again while they move.

export interface Point {
  x: number;
  y: number;
}

export interface Packet {
  /** Index among the online devices. */
  line: number;
  outward: boolean;
  speed: number;
  distance: number;
}

export const PACKET_COUNT = 7;
/** A long pause (a hidden tab, a slow frame) must not make packets jump. */
const MAX_STEP_SECONDS = 0.05;

export function initialPackets(onlineCount: number): Packet[] {
  if (onlineCount === 0) return [];
  return Array.from({ length: PACKET_COUNT }, (_, i) => ({
    line: i % onlineCount,
    outward: i % 2 === 0,
    speed: 90 + (i % 3) * 30,
    distance: (i * 37) % 100,
  }));
}

const lengthOf = (a: Point, b: Point) => Math.hypot(b.x - a.x, b.y - a.y);

/** Moves a packet on by `seconds`; at the end of its line it starts again on a random one. */
export function stepPacket(packet: Packet, seconds: number, centre: Point, ends: readonly Point[], random: () => number): void {
  packet.distance += packet.speed * Math.min(seconds, MAX_STEP_SECONDS);
  if (packet.distance >= lengthOf(centre, ends[packet.line]!)) {
    packet.line = Math.min(ends.length - 1, Math.floor(random() * ends.length));
    packet.outward = random() < 0.5;
    packet.distance = 0;
  }
}

export function packetTransform(packet: Packet, centre: Point, ends: readonly Point[]): string {
  const end = ends[packet.line]!;
  const fraction = Math.min(1, packet.distance / Math.max(lengthOf(centre, end), 1));
  const [from, to] = packet.outward ? [centre, end] : [end, centre];
  const x = from.x + (to.x - from.x) * fraction;
  const y = from.y + (to.y - from.y) * fraction;
  return `translate(${x.toFixed(2)},${y.toFixed(2)})`;
}

export interface FrameClock {
  request: (callback: (time: number) => void) => number;
  cancel: (handle: number) => void;
  isVisible: () => boolean;
  /** Calls `changed` whenever the page is shown or hidden; gives the call that stops it. */
  watchVisibility: (changed: () => void) => () => void;
  random: () => number;
}

export const pageFrameClock = (): FrameClock => ({
  request: (callback) => requestAnimationFrame(callback),
  cancel: (handle) => cancelAnimationFrame(handle),
  isVisible: () => document.visibilityState === "visible",
  watchVisibility: (changed) => {
    document.addEventListener("visibilitychange", changed);
    return () => document.removeEventListener("visibilitychange", changed);
  },
  random: Math.random,
});

export const prefersReducedMotion = (): boolean =>
  typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;

/**
 * Runs the packets over `elements` (one per packet) until the returned stop is called. While the
 * page is hidden no frame is asked for at all, so a window in the tray costs nothing; the packets
 * go on from where they were when it is shown again.
 */
export function animatePackets(elements: readonly Element[], centre: Point, ends: readonly Point[], clock: FrameClock): () => void {
  const packets = initialPackets(ends.length).slice(0, elements.length);
  if (packets.length === 0) return () => undefined;
  let last: number | null = null;
  let handle: number | null = null;
  const frame = (time: number) => {
    handle = null;
    if (!clock.isVisible()) {
      last = null;
      return;
    }
    const seconds = last === null ? 0 : Math.max(0, (time - last) / 1000);
    last = time;
    packets.forEach((packet, i) => {
      stepPacket(packet, seconds, centre, ends, clock.random);
      elements[i]!.setAttribute("transform", packetTransform(packet, centre, ends));
    });
    handle = clock.request(frame);
  };
  const wake = () => {
    if (handle === null && clock.isVisible()) handle = clock.request(frame);
  };
  const unwatch = clock.watchVisibility(wake);
  wake();
  return () => {
    unwatch();
    if (handle !== null) clock.cancel(handle);
    handle = null;
  };
}
