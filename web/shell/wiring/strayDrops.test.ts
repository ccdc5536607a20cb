// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { refuseStrayFileDrops } from "./strayDrops";

let stop: (() => void) | null = null;
afterEach(() => {
  stop?.();
  stop = null;
  document.body.replaceChildren();
});

/** A drag event carrying the given kinds of data, as the browser sends it. */
function dragEvent(type: "dragover" | "drop", kinds: string[]) {
  const event = new Event(type, { bubbles: true, cancelable: true }) as DragEvent;
  Object.defineProperty(event, "dataTransfer", { value: { types: kinds, dropEffect: "move" } });
  return event;
}

describe("file drops that no zone takes", () => {
  it.each([
    { name: "files dragged over the page are refused with the no-drop cursor", type: "dragover" as const, kinds: ["Files"], cancelled: true, effect: "none" },
    { name: "files dropped on the page are kept from the browser", type: "drop" as const, kinds: ["Files"], cancelled: true, effect: "move" },
    { name: "text dragged over the page is left to the browser", type: "dragover" as const, kinds: ["text/plain"], cancelled: false, effect: "move" },
    { name: "text dropped on the page is left to the browser", type: "drop" as const, kinds: ["text/plain"], cancelled: false, effect: "move" },
  ])("$name", ({ type, kinds, cancelled, effect }) => {
    stop = refuseStrayFileDrops(window);
    const target = document.body.appendChild(document.createElement("div"));
    const event = dragEvent(type, kinds);
    target.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(cancelled);
    expect(event.dataTransfer!.dropEffect).toBe(effect);
  });

  it("a drop zone that takes the files keeps its own cursor", () => {
    stop = refuseStrayFileDrops(window);
    const zone = document.body.appendChild(document.createElement("div"));
    zone.addEventListener("dragover", (event) => {
      event.preventDefault();
      event.dataTransfer!.dropEffect = "copy";
    });
    const event = dragEvent("dragover", ["Files"]);
    zone.dispatchEvent(event);
    expect(event.dataTransfer!.dropEffect).toBe("copy");
  });

  it("stops refusing once removed", () => {
    refuseStrayFileDrops(window)();
    const event = dragEvent("drop", ["Files"]);
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
  });
});
