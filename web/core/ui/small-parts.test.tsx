// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { QualityPicker } from "./quality-picker";
import { Meter } from "./small-parts";
import { TabPills } from "./tab-pills";

afterEach(cleanup);

describe("Meter", () => {
  it.each([
    [0.42, "42%"],
    [1.7, "100%"],
    [-0.2, "0%"],
    [Number.NaN, "0%"],
  ])("fraction %d fills %s", (fraction, width) => {
    const { container } = render(<Meter fraction={fraction} colour="#34D399" />);
    const fill = container.querySelector(".meter-track > .meter-fill") as HTMLElement;
    expect(fill.style.width).toBe(width);
  });
});

describe("QualityPicker", () => {
  it.each([
    ["fast", "a rough draft in the least time"],
    ["balanced", "the model's sweet spot"],
    ["best", "the model takes its time"],
  ] as const)("%s shows its hint and marks the choice", (quality, hint) => {
    const onPick = vi.fn();
    render(<QualityPicker quality={quality} enabled onPick={onPick} />);
    expect(screen.getByText(hint)).toBeTruthy();
    const chosen = screen.getAllByRole("button").filter((b) => b.getAttribute("aria-pressed") === "true");
    expect(chosen.map((b) => b.textContent)).toEqual([quality[0]!.toUpperCase() + quality.slice(1)]);
    fireEvent.click(screen.getByRole("button", { name: "Best" }));
    expect(onPick).toHaveBeenCalledWith("best");
  });

  it("offers nothing while disabled", () => {
    const onPick = vi.fn();
    render(<QualityPicker quality="fast" enabled={false} onPick={onPick} />);
    fireEvent.click(screen.getByRole("button", { name: "Best" }));
    expect(onPick).not.toHaveBeenCalled();
  });
});

describe("TabPills", () => {
  it("marks the selected tab and reports a pick", () => {
    const onSelect = vi.fn();
    render(<TabPills tabs={["Images", "Video", "3D"]} selected="Video" onSelect={onSelect} />);
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe("Video");
    fireEvent.click(screen.getByRole("tab", { name: "3D" }));
    expect(onSelect).toHaveBeenCalledWith("3D");
  });
});
