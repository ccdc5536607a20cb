// A long list that draws only the items in and near its scroller's view: thousands of rows would
// otherwise each cost a layout the user never sees. Items sit at offsets summed from their
// measured heights (an estimate until drawn once), so items of different heights stay in place;
// the item that last held the focus stays drawn wherever it is, so focus, its open menu or dialog
// survive scrolling it out; and an item can be brought into view before it was ever drawn.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useReducer,
  useRef,
  useState,
  type ReactNode,
} from "react";

/** The visible part of a list: from `top` px below the list's own top, `height` px tall. */
export interface ListViewport {
  top: number;
  height: number;
}

/** How windowed lists learn their layout; tests give their own, as jsdom lays nothing out. */
export interface ListLayout {
  viewport: (list: HTMLElement) => ListViewport;
  measure: (item: HTMLElement) => number;
}

function scrollerOf(element: HTMLElement): HTMLElement | null {
  for (let at = element.parentElement; at; at = at.parentElement) {
    const overflow = getComputedStyle(at).overflowY;
    if (overflow === "auto" || overflow === "scroll" || overflow === "overlay") return at;
  }
  return null;
}

/**
 * What shows of the list: the window cut by every box around it that clips. No one box is taken
 * for the scroller, so a box that only scrolls sideways (a table's) or one that overflows only
 * once the rows arrive changes nothing.
 */
function visibleSpan(list: HTMLElement): ListViewport {
  let top = 0;
  let bottom = window.innerHeight;
  for (let at = list.parentElement; at; at = at.parentElement) {
    if (getComputedStyle(at).overflowY === "visible") continue;
    const inside = at.getBoundingClientRect().top + at.clientTop;
    top = Math.max(top, inside);
    bottom = Math.min(bottom, inside + at.clientHeight);
  }
  return { top: top - list.getBoundingClientRect().top, height: Math.max(0, bottom - top) };
}

const browserListLayout: ListLayout = {
  viewport: visibleSpan,
  // Fractions count: whole pixels would add up to a visible drift over thousands of items.
  measure: (item) => item.getBoundingClientRect().height,
};

export const ListLayoutContext = createContext<ListLayout>(browserListLayout);

/** Drawn beyond each edge of the view, so that scrolling and Tab find the next items in place. */
export const OVERSCAN = 480;

/**
 * Calls `read` now and whenever what shows of a list may have moved: a scroll of the page or of
 * any box (heard on its way down, as scrolls do not bubble) and a resized window.
 */
export function useViewportEvents(read: () => void) {
  useLayoutEffect(() => {
    read();
    window.addEventListener("scroll", read, { capture: true, passive: true });
    window.addEventListener("resize", read);
    return () => {
      window.removeEventListener("scroll", read, { capture: true });
      window.removeEventListener("resize", read);
    };
  }, [read]);
}

/** The index of the last offset at or before `y` (offsets ascending, offsets[0] = 0). */
function indexAt(offsets: Float64Array, y: number): number {
  let low = 0;
  let high = offsets.length - 2;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (offsets[middle]! <= y) low = middle;
    else high = middle - 1;
  }
  return Math.max(0, low);
}

export interface WindowedListProps {
  count: number;
  /** A stable key per item: measured heights and the focus follow the item when the list changes. */
  keyOf: (index: number) => string;
  /** The height of an item not drawn yet. */
  estimate: (index: number) => number;
  renderItem: (index: number) => ReactNode;
  /** Brought into view (drawn first when it is not) whenever it changes to an item of the list. */
  revealKey?: string | null;
  label: string;
  className?: string;
  testId?: string;
}

export function WindowedList({ count, keyOf, estimate, renderItem, revealKey, label, className, testId }: WindowedListProps) {
  const layout = useContext(ListLayoutContext);
  const list = useRef<HTMLDivElement>(null);
  const scroller = useRef<HTMLElement | null>(null);
  const heights = useRef(new Map<string, number>());
  const focused = useRef<string | null>(null);
  const revealing = useRef<string | null>(null);
  const [measured, remeasured] = useReducer((value: number) => value + 1, 0);
  // Read before the first paint; until then only the overscan is drawn.
  const [viewport, setViewport] = useState<ListViewport>({ top: 0, height: 0 });

  const offsets = useMemo(() => {
    const sums = new Float64Array(count + 1);
    for (let i = 0; i < count; i++) sums[i + 1] = sums[i]! + (heights.current.get(keyOf(i)) ?? estimate(i));
    return sums;
    // `measured` counts the changes of `heights`, which the sums read.
  }, [count, keyOf, estimate, measured]);
  const latest = useRef({ offsets, viewport });
  latest.current = { offsets, viewport };

  // A scan, not a map built per update: it runs for the one or two items kept out of range.
  const indexOfKey = useCallback(
    (key: string | null) => {
      if (key !== null) for (let i = 0; i < count; i++) if (keyOf(i) === key) return i;
      return undefined;
    },
    [count, keyOf],
  );

  // Only a change of the drawn range re-renders: most scroll events move within it.
  const rangeOf = (sums: Float64Array, view: ListViewport) => {
    if (count === 0) return [0, 0] as const;
    return [indexAt(sums, view.top - OVERSCAN), Math.min(count, indexAt(sums, view.top + view.height + OVERSCAN) + 1)] as const;
  };
  const [first, end] = rangeOf(offsets, viewport);

  const readViewport = useCallback(() => {
    const element = list.current;
    if (!element) return;
    const next = layout.viewport(element);
    const { offsets: sums, viewport: current } = latest.current;
    const [a, b] = rangeOf(sums, current);
    const [c, d] = rangeOf(sums, next);
    if (a !== c || b !== d || next.height !== current.height) setViewport(next);
    // rangeOf reads only `count`.
  }, [layout, count]);

  useViewportEvents(readViewport);
  useLayoutEffect(() => {
    const element = list.current;
    if (!element) return;
    // The box whose scroll keeps the view in place when items above it change height.
    scroller.current = scrollerOf(element);
    const resized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(readViewport);
    if (resized && scroller.current) resized.observe(scroller.current);
    return () => resized?.disconnect();
  }, [readViewport]);

  // Heights change after the first draw too (a wrapped line, a failure shown, a narrower column).
  const [itemsResized] = useState(() =>
    typeof ResizeObserver === "undefined"
      ? null
      : new ResizeObserver((entries) => {
          const moved = entries.some(({ target }) => {
            const height = layout.measure(target as HTMLElement);
            return height > 0 && height !== heights.current.get((target as HTMLElement).dataset.itemKey!);
          });
          if (moved) remeasured();
        }),
  );
  useEffect(() => () => itemsResized?.disconnect(), [itemsResized]);
  const observeItem = useCallback(
    (item: HTMLDivElement | null) => {
      if (!item || !itemsResized) return;
      itemsResized.observe(item);
      return () => itemsResized.unobserve(item);
    },
    [itemsResized],
  );

  useEffect(() => {
    const element = list.current;
    if (!element) return;
    const onFocus = (event: FocusEvent) => {
      const item = (event.target as Element).closest<HTMLElement>("[data-item-key]");
      if (item && element.contains(item)) focused.current = item.dataset.itemKey!;
    };
    element.addEventListener("focusin", onFocus);
    return () => element.removeEventListener("focusin", onFocus);
  }, []);

  useLayoutEffect(() => {
    const element = list.current;
    if (!element) return;
    let changed = false;
    let above = 0;
    const items = element.querySelectorAll<HTMLElement>(":scope > [data-item-key]");
    for (const item of items) {
      const key = item.dataset.itemKey!;
      const height = layout.measure(item);
      if (height <= 0) continue; // not laid out: the estimate stands
      const index = Number(item.getAttribute("aria-posinset")) - 1;
      const before = heights.current.get(key);
      if (height === before) continue;
      heights.current.set(key, height);
      changed = true;
      if (offsets[index + 1]! <= viewport.top) above += height - (before ?? estimate(index));
    }
    if (revealing.current !== null) {
      const key = revealing.current;
      revealing.current = null;
      Array.from(items).find((item) => item.dataset.itemKey === key)?.scrollIntoView?.({ block: "nearest" });
    } else if (above !== 0 && scroller.current) {
      // Items above the view came out taller or shorter than guessed: what is on screen stays put.
      scroller.current.scrollTop += above;
    }
    if (changed) remeasured();
    // A scroll made here, or what lies above the list grown or shrunk, moves the view at once.
    readViewport();
  });

  // An item asked for before the list holds it (a session just started) is shown once it does.
  const lastReveal = useRef<string | null>(null);
  useEffect(() => {
    const key = revealKey ?? null;
    if (key === lastReveal.current || (key !== null && indexOfKey(key) === undefined)) return;
    lastReveal.current = key;
    if (key === null) return;
    revealing.current = key;
    remeasured();
  }, [revealKey, indexOfKey]);

  const drawn: number[] = [];
  const kept = [focused.current, revealing.current]
    .map(indexOfKey)
    .filter((index): index is number => index !== undefined);
  for (const index of kept) if (index < first) drawn.push(index);
  for (let i = first; i < end; i++) drawn.push(i);
  for (const index of kept) if (index >= end) drawn.push(index);
  drawn.sort((a, b) => a - b);

  return (
    <div
      ref={list}
      role="list"
      aria-label={label}
      className={className}
      data-testid={testId}
      // Our own correction keeps the view in place; the browser's anchoring would add its own.
      style={{ position: "relative", height: offsets[count], overflowAnchor: "none" }}
    >
      {drawn.filter((index, i) => drawn[i - 1] !== index).map((index) => {
        const key = keyOf(index);
        return (
          <div
            key={key}
            role="listitem"
            aria-setsize={count}
            aria-posinset={index + 1}
            data-item-key={key}
            ref={observeItem}
            style={{ position: "absolute", top: offsets[index], left: 0, right: 0 }}
          >
            {renderItem(index)}
          </div>
        );
      })}
    </div>
  );
}
