// @vitest-environment jsdom
import { useState } from "react";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ListLayoutContext, OVERSCAN, WindowedList, type ListLayout } from "./windowed-list";

// Every tenth item is a 20 px heading, the rest 40 px rows.
const heightOf = (index: number) => (index % 10 === 0 ? 20 : 40);
const topOf = (index: number) => Math.floor(index / 10) * 380 + (index % 10 === 0 ? 0 : 20 + ((index % 10) - 1) * 40);
const itemAt = (y: number) => {
  let index = Math.floor(y / 380) * 10;
  while (topOf(index + 1) <= y) index += 1;
  return index;
};

let view = { top: 0, height: 300 };
const layout: ListLayout = {
  viewport: () => view,
  measure: (item) => Number(item.querySelector<HTMLElement>("[data-height]")!.dataset.height),
};

function List({ count = 1000, estimate = heightOf, revealKey }: { count?: number; estimate?: (index: number) => number; revealKey?: string }) {
  return (
    <ListLayoutContext.Provider value={layout}>
      <WindowedList
        label="Things"
        count={count}
        keyOf={keyOf}
        estimate={estimate}
        revealKey={revealKey}
        renderItem={(index) => (
          <div data-height={heightOf(index)}>
            <button type="button">Item {index}</button>
          </div>
        )}
      />
    </ListLayoutContext.Provider>
  );
}
const keyOf = (index: number) => `item-${index}`;

const drawn = () =>
  screen.getAllByRole("listitem").map((item) => ({
    index: Number(item.getAttribute("aria-posinset")) - 1,
    top: parseFloat(item.style.top),
    size: item.getAttribute("aria-setsize"),
  }));
const scrollTo = (top: number) => {
  view = { ...view, top };
  act(() => fireEvent.scroll(window));
};

beforeEach(() => {
  view = { top: 0, height: 300 };
});
afterEach(cleanup);

describe("a windowed list", () => {
  it.each([0, 5_000, 37_000])("at %i px draws the items in view and the overscan, each at its own offset", (top) => {
    render(<List />);
    scrollTo(top);
    const items = drawn();
    const first = itemAt(Math.max(0, top - OVERSCAN));
    const last = Math.min(999, itemAt(top + view.height + OVERSCAN));
    expect(items.map((item) => item.index)).toEqual(Array.from({ length: last - first + 1 }, (_, i) => first + i));
    expect(items.every((item) => item.top === topOf(item.index) && item.size === "1000")).toBe(true);
    expect(screen.getByRole("list", { name: "Things" }).style.height).toBe(`${topOf(1000)}px`);
  });

  it("replaces a wrong estimate with the drawn item's height", () => {
    render(<List estimate={() => 40} />);
    // Drawn headings measured 20 px; what lies beyond the drawn items still counts 40 px each.
    const items = drawn();
    expect(items.every((item) => item.top === topOf(item.index))).toBe(true);
    const measured = items.length;
    expect(screen.getByRole("list").style.height).toBe(`${topOf(measured) + (1000 - measured) * 40}px`);
  });

  it("keeps the focused item drawn, in order, while the view is far from it", () => {
    render(<List />);
    const button = screen.getByRole("button", { name: "Item 3" });
    button.focus();
    scrollTo(20_000);
    const items = drawn();
    expect(items[0]).toMatchObject({ index: 3, top: topOf(3) });
    expect(items[1]!.index).toBe(itemAt(20_000 - OVERSCAN));
    expect(document.activeElement).toBe(button);
    // Once another item holds the focus, the first one goes with the rest.
    screen.getByRole("button", { name: `Item ${itemAt(20_000)}` }).focus();
    scrollTo(21_000);
    expect(screen.queryByRole("button", { name: "Item 3" })).toBeNull();
  });

  it("draws an item asked for and scrolls it into view", () => {
    const scrolled: string[] = [];
    // As a browser would: the view moves to the item.
    const scrollIntoView = vi.fn(function (this: HTMLElement) {
      scrolled.push(this.getAttribute("aria-posinset")!);
      view = { ...view, top: parseFloat(this.style.top) };
    });
    Element.prototype.scrollIntoView = scrollIntoView;
    function Revealing() {
      const [key, setKey] = useState<string | undefined>();
      return (
        <>
          <button type="button" onClick={() => setKey("item-900")}>Show</button>
          <List revealKey={key} />
        </>
      );
    }
    render(<Revealing />);
    expect(screen.queryByRole("button", { name: "Item 900" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Show" }));
    expect(screen.getByRole("button", { name: "Item 900" })).toBeTruthy();
    expect(scrolled).toEqual(["901"]);
    expect(drawn()[0]!.index).toBe(itemAt(topOf(900) - OVERSCAN));
    Reflect.deleteProperty(Element.prototype, "scrollIntoView");
  });

  it("shows an item asked for before the list holds it once it does", () => {
    const scrolled: string[] = [];
    Element.prototype.scrollIntoView = function (this: HTMLElement) {
      scrolled.push(this.getAttribute("aria-posinset")!);
    };
    const { rerender } = render(<List count={500} revealKey="item-700" />);
    expect(scrolled).toEqual([]);
    rerender(<List count={1000} revealKey="item-700" />);
    expect(scrolled).toEqual(["701"]);
    rerender(<List count={1000} revealKey="item-700" />);
    expect(scrolled).toEqual(["701"]);
    Reflect.deleteProperty(Element.prototype, "scrollIntoView");
  });

  it("draws nothing for an empty list", () => {
    render(<List count={0} />);
    expect(screen.queryAllByRole("listitem")).toEqual([]);
    expect(screen.getByRole("list").style.height).toBe("0px");
  });
});
