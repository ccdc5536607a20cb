// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Switch } from "./switch";

afterEach(cleanup);

describe("Switch, toggle look", () => {
  it.each([
    [false, "toggle", true],
    [true, "toggle on", false],
  ])("on %s has class %j and asks for %s", (on, className, next) => {
    const onChange = vi.fn();
    render(<Switch look="toggle" checked={on} onCheckedChange={onChange} aria-label="Shared" />);
    const toggle = screen.getByRole("switch", { name: "Shared" });
    expect(toggle.className).toBe(className);
    expect(toggle.getAttribute("aria-checked")).toBe(String(on));
    fireEvent.click(toggle);
    expect(onChange).toHaveBeenCalledWith(next);
  });
});
