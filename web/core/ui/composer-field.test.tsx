// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ComposerField, type ComposerFieldProps } from "./composer-field";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// jsdom lays nothing out; the content height is whatever the test says the text needs.
function contentHeight(height: () => number) {
  vi.spyOn(HTMLTextAreaElement.prototype, "scrollHeight", "get").mockImplementation(height);
}

function Field(props: Partial<ComposerFieldProps>) {
  const [value, setValue] = useState("");
  return <ComposerField value={value} onChange={setValue} maxLines={6} placeholder="Ask" {...props} />;
}

const field = () => screen.getByPlaceholderText("Ask") as HTMLTextAreaElement;

describe("ComposerField", () => {
  it("grows with its text and stops at six lines, then scrolls", () => {
    let lines = 1;
    contentHeight(() => 21 * lines + 26);
    render(<Field />);
    expect(field().style.height).toBe("47px");
    expect(field().style.overflowY).toBe("hidden");
    lines = 4;
    fireEvent.change(field(), { target: { value: "a\nb\nc\nd" } });
    expect(field().style.height).toBe("110px");
    lines = 12;
    fireEvent.change(field(), { target: { value: "a\n".repeat(12) } });
    expect(field().style.height).toBe("152px");
    expect(field().style.overflowY).toBe("auto");
  });

  it.each([
    [{ key: "Enter" }, 1, true],
    [{ key: "Enter", shiftKey: true }, 0, false],
    [{ key: "a" }, 0, false],
    [{ key: "Enter", isComposing: true }, 0, false],
  ])("key %j submits %d times", (key, submits, prevented) => {
    const onSubmit = vi.fn();
    render(<Field onSubmit={onSubmit} />);
    const event = new KeyboardEvent("keydown", { ...key, bubbles: true, cancelable: true });
    field().dispatchEvent(event);
    expect(onSubmit).toHaveBeenCalledTimes(submits);
    expect(event.defaultPrevented).toBe(prevented);
  });

  it("lets on-key take a key before submission", () => {
    const onSubmit = vi.fn();
    const onKey = vi.fn((event: { key: string }) => event.key === "Enter");
    render(<Field onSubmit={onSubmit} onKey={onKey} />);
    const event = new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true });
    field().dispatchEvent(event);
    expect(onKey).toHaveBeenCalledTimes(1);
    expect(onSubmit).not.toHaveBeenCalled();
    expect(event.defaultPrevented).toBe(true);
  });

  it("does not take Enter when there is nothing to submit to", () => {
    render(<Field />);
    const event = new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true });
    field().dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
  });

  it("is disabled when not enabled and hands out its element", () => {
    const ref = { current: null as HTMLTextAreaElement | null };
    render(<Field enabled={false} fieldRef={ref} />);
    expect(field().disabled).toBe(true);
    expect(ref.current).toBe(field());
  });
});
