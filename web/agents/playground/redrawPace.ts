// When the playground may next redraw a streaming answer. At most every 100 ms; when drawing
// takes long (a long text costs more to lay out) the wait grows so that drawing takes at most a
// tenth of the time, but never past a second, so that text still shows while it streams.

export const REDRAW_MS = 100;
export const LONGEST_REDRAW_MS = 1_000;
/** Drawing may take one part in this many of the time while an answer streams. */
const DRAW_SHARE = 10;

/** The earliest time of the next redraw, for one asked at `askedAt` that took `cost` to draw. */
export function nextRedrawAt(askedAt: number, cost: number): number {
  return askedAt + Math.min(LONGEST_REDRAW_MS, Math.max(REDRAW_MS, cost * DRAW_SHARE));
}
