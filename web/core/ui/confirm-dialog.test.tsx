// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ConfirmDialog } from "./confirm-dialog";

afterEach(cleanup);

function deferred() {
  let resolve!: () => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function show(onConfirm: () => Promise<unknown>) {
  const onClose = vi.fn();
  render(
    <ConfirmDialog
      title="Remove this device?"
      description="It leaves your network."
      confirmLabel="Remove"
      onConfirm={onConfirm}
      onClose={onClose}
    />,
  );
  return onClose;
}

const button = (name: string) => screen.getByRole("button", { name });

describe("ConfirmDialog", () => {
  it("is open while mounted with its texts and two buttons", () => {
    show(async () => undefined);
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(screen.getByText("Remove this device?")).toBeTruthy();
    expect(screen.getByText("It leaves your network.")).toBeTruthy();
    expect(button("Cancel")).toBeTruthy();
    expect(button("Remove")).toBeTruthy();
  });

  it("disables both buttons while the action runs, then closes", async () => {
    const action = deferred();
    const onClose = show(() => action.promise);
    fireEvent.click(button("Remove"));
    expect((button("Cancel") as HTMLButtonElement).disabled).toBe(true);
    expect((button("Remove") as HTMLButtonElement).disabled).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => action.resolve());
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("cannot be dismissed while the action runs", async () => {
    const action = deferred();
    const onClose = show(() => action.promise);
    fireEvent.click(button("Remove"));
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    fireEvent.click(button("Close"));
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => action.reject(new Error("gone")));
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("shows only the daemon's error text from a failed answer and stays open", async () => {
    const onClose = show(() =>
      Promise.reject(new Error('agent answered 409 on /api/reset: {"error":"a session is still running"}')),
    );
    await act(async () => fireEvent.click(button("Remove")));
    expect(screen.getByText("a session is still running")).toBeTruthy();
    expect(screen.queryByText(/agent answered/)).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    expect((button("Remove") as HTMLButtonElement).disabled).toBe(false);
  });

  it("clears the last error when confirming again", async () => {
    let attempts = 0;
    const action = deferred();
    show(() => (++attempts === 1 ? Promise.reject(new Error("first failure")) : action.promise));
    await act(async () => fireEvent.click(button("Remove")));
    expect(screen.getByText("first failure")).toBeTruthy();
    fireEvent.click(button("Remove"));
    expect(screen.queryByText("first failure")).toBeNull();
  });

  it.each(["Cancel", "Escape", "the close button"])("dismissing with %s calls on-close", (how) => {
    const onConfirm = vi.fn(async () => undefined);
    const onClose = show(onConfirm);
    if (how === "Cancel") fireEvent.click(button("Cancel"));
    else if (how === "Escape") fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    else fireEvent.click(button("Close"));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onConfirm).not.toHaveBeenCalled();
  });
});
