// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SaveCopyButton } from "./save-copy-button";

const saving = vi.hoisted(() => ({ answers: [] as (string | null)[], calls: [] as [string, Blob][] }));
vi.mock("../host/files", () => ({
  saveFile: async (name: string, blob: Blob) => {
    saving.calls.push([name, blob]);
    return saving.answers.shift() ?? null;
  },
}));

afterEach(() => {
  cleanup();
  saving.calls = [];
});

async function press(getBlob: () => Promise<Blob>) {
  render(<SaveCopyButton fileName="clip.mp4" getBlob={getBlob} />);
  await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save a copy…" })));
}

describe("SaveCopyButton", () => {
  it("saves the blob under its file name and says so", async () => {
    const blob = new Blob(["x"]);
    saving.answers = ["saved"];
    await press(async () => blob);
    expect(saving.calls).toEqual([["clip.mp4", blob]]);
    expect(screen.getByText("saved")).toBeTruthy();
  });

  it("shows the save's error text", async () => {
    saving.answers = ["disk full"];
    await press(async () => new Blob());
    expect(screen.getByText("disk full")).toBeTruthy();
  });

  it("clears the status when the dialog is cancelled", async () => {
    saving.answers = ["saved", null];
    await press(async () => new Blob());
    expect(screen.getByText("saved")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save a copy…" })));
    expect(screen.queryByText("saved")).toBeNull();
  });

  it.each([
    [new Error("agent answered 404 on /api/files/x: gone"), "agent answered 404 on /api/files/x: gone"],
    [new Error(""), "could not save"],
    ["not an error", "could not save"],
  ])("shows why the file could not be fetched (%s)", async (failure, expected) => {
    await press(() => Promise.reject(failure));
    expect(screen.getByText(expected)).toBeTruthy();
    expect(saving.calls).toEqual([]);
  });
});
