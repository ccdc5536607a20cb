// Long lists of rows of one height (a table's body, a card's lines) render only the rows in and
// near what shows of them, with spacers for the rest; they read what shows as the windowed list
// does, so rows that arrive after the list was drawn, or a scroller that overflows only then,
// are followed all the same. The rows' height is measured once one is drawn: a table row grows
// to its cells, and spacers of another height would move the end of the list as it scrolls.
import { useCallback, useContext, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { ListLayoutContext, OVERSCAN, useViewportEvents, type ListViewport } from "./windowed-list";

export interface RowWindow {
  /** First row rendered, and one past the last. */
  start: number;
  end: number;
  /** Heights of the spacers before and after the rendered rows. */
  before: number;
  after: number;
}

/** The rows to render of `count` rows of `rowHeight` px when `view` of the list shows. */
export function rowWindow(count: number, rowHeight: number, view: ListViewport): RowWindow {
  const clamp = (row: number, low: number) => Math.min(count, Math.max(low, row));
  const start = clamp(Math.floor((view.top - OVERSCAN) / rowHeight), 0);
  const end = clamp(Math.ceil((view.top + view.height + OVERSCAN) / rowHeight), start);
  return { start, end, before: start * rowHeight, after: (count - end) * rowHeight };
}

const sameRows = (a: RowWindow, b: RowWindow) => a.start === b.start && a.end === b.end;

/** Marks a rendered row among the anchor's children, as against a spacer. */
export const windowedRow = { "data-windowed-row": "" } as const;

/** `estimate` stands until a row marked with `windowedRow` has been drawn and measured. */
export function useWindowedRows<E extends HTMLElement>(count: number, estimate: number): { anchor: RefObject<E | null>; window: RowWindow } {
  const layout = useContext(ListLayoutContext);
  const anchor = useRef<E | null>(null);
  // Until the first reading, before the first paint: the overscan's rows at the top.
  const [view, setView] = useState<ListViewport>({ top: 0, height: 0 });
  const [measured, setMeasured] = useState<number | null>(null);
  const rowHeight = measured ?? estimate;
  const rows = useRef({ count, rowHeight });
  rows.current = { count, rowHeight };

  // Only a change of the rendered rows renders again: most scrolls move within them.
  const read = useCallback(() => {
    const element = anchor.current;
    if (!element) return;
    const next = layout.viewport(element);
    const { count: n, rowHeight: height } = rows.current;
    setView((was) => (sameRows(rowWindow(n, height, was), rowWindow(n, height, next)) ? was : next));
  }, [layout]);
  useViewportEvents(read);
  // After every render: rows that arrived, or what lies above the list grown or shrunk.
  useLayoutEffect(() => {
    const row = anchor.current?.querySelector<HTMLElement>(":scope > [data-windowed-row]");
    const height = row ? layout.measure(row) : 0;
    if (height > 0 && height !== rowHeight) setMeasured(height);
    read();
  });

  return { anchor, window: rowWindow(count, rowHeight, view) };
}
