// The transcript column draws only its last items: a long session would otherwise lay out
// thousands of cards the user never scrolls to. It stays pinned to the bottom while the user
// leaves it there, draws earlier items as the user scrolls up (keeping what is on screen in
// place), and reaches back far enough for an item that is asked for.
import { useCallback, useLayoutEffect, useReducer, useRef } from "react";

/** How many items are drawn at first, and how many more each time the user nears the top. */
const WINDOW = 120;
const PIN_DISTANCE = 80;
const NEAR_TOP = 600;

export function useItemWindow(count: number, size = WINDOW) {
  const element = useRef<HTMLDivElement>(null);
  const pinned = useRef(true);
  const first = useRef(Math.max(0, count - size));
  const heightBelow = useRef<number | null>(null);
  const [, redraw] = useReducer((value: number) => value + 1, 0);

  // While pinned the window follows the end; a shorter transcript (a new start) resets it.
  if (count < first.current || (pinned.current && count - first.current > 2 * size)) first.current = Math.max(0, count - size);

  useLayoutEffect(() => {
    const box = element.current;
    if (!box) return;
    if (heightBelow.current !== null) {
      box.scrollTop = box.scrollHeight - heightBelow.current;
      heightBelow.current = null;
    } else if (pinned.current) {
      box.scrollTop = box.scrollHeight;
    }
  });

  const growUp = useCallback((to: number) => {
    const box = element.current;
    if (!box || to >= first.current) return;
    heightBelow.current = box.scrollHeight - box.scrollTop;
    first.current = Math.max(0, to);
    redraw();
  }, []);

  const onScroll = useCallback(() => {
    const box = element.current;
    if (!box) return;
    pinned.current = box.scrollHeight - box.scrollTop - box.clientHeight < PIN_DISTANCE;
    if (box.scrollTop < NEAR_TOP && first.current > 0) growUp(first.current - size);
  }, [growUp, size]);

  /** Draws everything from this index on (for an item that must be shown). */
  const reveal = useCallback((index: number) => growUp(Math.max(0, index - 10)), [growUp]);

  return { element, onScroll, first: first.current, reveal };
}
