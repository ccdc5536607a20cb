// Long lists of fixed-height rows render only what their scrolling ancestor shows, with some rows
// to spare above and below; spacers keep the list's full height.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";

export interface RowWindow {
  /** First row rendered, and one past the last. */
  start: number;
  end: number;
  /** Heights of the spacers before and after the rendered rows. */
  before: number;
  after: number;
}

const OVERSCAN = 10;

function scrollingAncestor(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    // A box that scrolls only sideways still computes "auto" here; it must also be taller inside.
    const { overflowY } = getComputedStyle(node);
    if ((overflowY === "auto" || overflowY === "scroll") && node.scrollHeight > node.clientHeight) return node;
  }
  return null;
}

/** The rows to render now for a list of `count` rows of `rowHeight` pixels, measured from `anchor`. */
export function rowWindow(count: number, rowHeight: number, offset: number, viewport: number): RowWindow {
  const first = Math.max(0, Math.floor(offset / rowHeight) - OVERSCAN);
  const end = Math.min(count, Math.ceil((offset + viewport) / rowHeight) + OVERSCAN);
  const start = Math.min(first, end);
  return { start, end, before: start * rowHeight, after: (count - end) * rowHeight };
}

export function useWindowedRows<E extends HTMLElement>(count: number, rowHeight: number): { anchor: RefObject<E | null>; window: RowWindow } {
  const anchor = useRef<E | null>(null);
  // Before the first measurement: a window's worth of rows at the top.
  const [view, setView] = useState(() => ({ offset: 0, viewport: window.innerHeight }));

  const measure = () => {
    const element = anchor.current;
    if (!element) return;
    const scroller = scrollingAncestor(element);
    const top = element.getBoundingClientRect().top;
    const scrollerTop = scroller ? scroller.getBoundingClientRect().top : 0;
    const viewport = scroller ? scroller.clientHeight : window.innerHeight;
    const next = { offset: Math.max(0, scrollerTop - top), viewport };
    setView((was) => (was.offset === next.offset && was.viewport === next.viewport ? was : next));
  };

  useLayoutEffect(measure, [count]);
  useEffect(() => {
    const element = anchor.current;
    const scroller = element ? scrollingAncestor(element) : null;
    const target: HTMLElement | Window = scroller ?? window;
    target.addEventListener("scroll", measure, { passive: true });
    window.addEventListener("resize", measure);
    return () => {
      target.removeEventListener("scroll", measure);
      window.removeEventListener("resize", measure);
    };
  }, []);

  return { anchor, window: rowWindow(count, rowHeight, view.offset, view.viewport) };
}
