// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CopyButton, CopyField } from "./copy";

const copied = vi.hoisted(() => ({ result: true, texts: [] as string[] }));
vi.mock("../host/clipboard", () => ({
  copyText: async (text: string) => {
    copied.texts.push(text);
    return copied.result;
  },
}));

beforeEach(() => {
  vi.useFakeTimers();
  copied.result = true;
  copied.texts = [];
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const click = async () => {
  await act(async () => fireEvent.click(screen.getByTitle("Copy")));
};
const check = () => screen.queryByTestId("copied");

describe("CopyButton", () => {
  it("copies its value and shows the check for 1,500 ms", async () => {
    render(<CopyButton value="tsl_live_abc" />);
    expect(check()).toBeNull();
    await click();
    expect(copied.texts).toEqual(["tsl_live_abc"]);
    expect(check()).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(1_499));
    expect(check()).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(1));
    expect(check()).toBeNull();
  });

  it("restarts the check's time on a second copy", async () => {
    render(<CopyButton value="x" />);
    await click();
    await act(async () => vi.advanceTimersByTime(1_000));
    await click();
    await act(async () => vi.advanceTimersByTime(1_000));
    expect(check()).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(500));
    expect(check()).toBeNull();
  });

  it("shows no check when nothing could be copied", async () => {
    copied.result = false;
    render(<CopyButton value="x" />);
    await click();
    expect(check()).toBeNull();
  });
});

describe("CopyField", () => {
  it.each([
    [false, "truncate"],
    [true, "whitespace-pre-wrap"],
  ])("multiline %s shows the value with its copy button", async (multiline, layout) => {
    render(<CopyField value="ssh -L 8188:localhost:8188 studio" multiline={multiline} />);
    const text = screen.getByText("ssh -L 8188:localhost:8188 studio");
    expect(text.className).toContain(layout);
    expect(text.className).toContain("select-all");
    await click();
    expect(copied.texts).toEqual(["ssh -L 8188:localhost:8188 studio"]);
  });
});
