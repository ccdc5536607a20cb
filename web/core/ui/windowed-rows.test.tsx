// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ListLayoutContext, OVERSCAN, type ListLayout } from "./windowed-list";
import { rowWindow, useWindowedRows, windowedRow } from "./windowed-rows";

afterEach(cleanup);

const ROW = 10;
const spare = OVERSCAN / ROW;

describe("the rows a long list renders", () => {
  it.each([
    ["at the top", 1_000, 0, 300, { start: 0, end: 30 + spare, before: 0, after: (970 - spare) * ROW }],
    ["scrolled into the middle", 1_000, 5_000, 300, { start: 500 - spare, end: 530 + spare, before: (500 - spare) * ROW, after: (470 - spare) * ROW }],
    ["at the end", 1_000, 9_700, 300, { start: 970 - spare, end: 1_000, before: (970 - spare) * ROW, after: 0 }],
    ["a short list", 5, 0, 300, { start: 0, end: 5, before: 0, after: 0 }],
    ["scrolled past a list that shrank", 5, 5_000, 300, { start: 5, end: 5, before: 50, after: 0 }],
    ["a list below what shows", 1_000, -2_000, 300, { start: 0, end: 0, before: 0, after: 10_000 }],
  ])("%s", (_name, count, top, height, expected) => {
    expect(rowWindow(count, ROW, { top, height })).toEqual(expected);
  });
});

// What shows of the list, as a browser would lay it out.
let view = { top: 0, height: 300 };
const layout: ListLayout = { viewport: () => view, measure: () => ROW };

function Rows({ count }: { count: number }) {
  const { anchor, window } = useWindowedRows<HTMLDivElement>(count, ROW);
  return (
    <div ref={anchor} data-testid="rows" style={{ paddingTop: window.before, paddingBottom: window.after }}>
      {Array.from({ length: window.end - window.start }, (_, i) => (
        <div key={window.start + i} {...windowedRow}>
          Row {window.start + i}
        </div>
      ))}
    </div>
  );
}

function Screen({ count }: { count: number }) {
  return (
    <ListLayoutContext.Provider value={layout}>
      <div data-testid="scroller" style={{ overflowY: "auto" }}>
        <div style={{ overflowX: "auto" }}>
          <Rows count={count} />
        </div>
      </div>
    </ListLayoutContext.Provider>
  );
}

const shown = () => screen.queryAllByText(/^Row \d+$/).map((row) => Number(row.textContent!.slice(4)));

describe("a list of rows", () => {
  it("follows rows that arrive after it was drawn, and a scroll of the box around it to the end", () => {
    view = { top: 0, height: 300 };
    const { rerender } = render(<Screen count={0} />);
    expect(shown()).toEqual([]);
    rerender(<Screen count={1_000} />);
    expect(shown().at(-1)).toBe(30 + spare - 1);
    // The screen's own box scrolls, not the page: its scroll reaches the list all the same.
    view = { top: 9_700, height: 300 };
    act(() => void fireEvent.scroll(screen.getByTestId("scroller")));
    expect(shown().at(-1)).toBe(999);
    expect(shown()[0]).toBe(970 - spare);
    expect(screen.getByTestId("rows").style.paddingTop).toBe(`${(970 - spare) * ROW}px`);
  });

  it("spaces the rows by their drawn height, not the estimate", () => {
    view = { top: 0, height: 300 };
    function Estimated() {
      const { anchor, window } = useWindowedRows<HTMLDivElement>(1_000, ROW / 2);
      return (
        <div ref={anchor} data-testid="rows" style={{ paddingBottom: window.after }}>
          {Array.from({ length: window.end - window.start }, (_, i) => (
            <div key={i} {...windowedRow} />
          ))}
        </div>
      );
    }
    render(
      <ListLayoutContext.Provider value={layout}>
        <Estimated />
      </ListLayoutContext.Provider>,
    );
    expect(screen.getByTestId("rows").style.paddingBottom).toBe(`${(970 - spare) * ROW}px`);
  });

  it("reads what shows again when the content above it moves", () => {
    view = { top: 0, height: 300 };
    const { rerender } = render(<Screen count={1_000} />);
    view = { top: 4_000, height: 300 };
    rerender(<Screen count={1_000} />);
    expect(shown()[0]).toBe(400 - spare);
  });
});
