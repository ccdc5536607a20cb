// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeHost, type FakeHost } from "@/core/bridge/testing/fakeHost";
import { useAppStore } from "@/core/store";
import { UnreachableScreen } from "./UnreachableScreen";

// jsdom's Blob cannot hand out its bytes; the browser's can.
Blob.prototype.arrayBuffer ??= function (this: Blob) {
  return new Promise<ArrayBuffer>((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as ArrayBuffer);
    reader.readAsArrayBuffer(this);
  });
};

let host: FakeHost;
let written: string[];

beforeEach(() => {
  written = [];
  host = createFakeHost({
    ensure_agent_running: async () => false,
    agent_control_token: async () => null,
    "plugin:app|version": async () => "3.1.0",
    "plugin:dialog|save": async () => "/tmp/report.json",
    "plugin:fs|write_file": async (_args, options) => void written.push(new TextDecoder().decode(options!.body as Uint8Array)),
    "plugin:path|resolve_directory": async () => "/home/ada",
    "plugin:path|join": async (args) => (args as { paths: string[] }).paths.join("/"),
    "plugin:opener|open_path": async () => null,
  });
  Object.defineProperty(window, "__TESSELYN_HOST__", { value: host.global, configurable: true });
});
afterEach(() => {
  cleanup();
  delete (window as unknown as Record<string, unknown>).__TESSELYN_HOST__;
});

const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

describe("the unreachable screen", () => {
  it("carries the failed repair into a saved report, with no token file", async () => {
    render(<UnreachableScreen />);
    fireEvent.click(button("Register or repair the service"));
    await screen.findByText("the daemon still does not answer");
    fireEvent.click(button("Save problem report"));
    await screen.findByText("saved");
    expect(JSON.parse(written[0]!)).toMatchObject({
      appVersion: "3.1.0",
      controlTokenFilePresent: false,
      lastRepairOutcome: "the daemon still does not answer",
    });
  });

  it("says a token file is there without writing the token, and has no repair outcome before a repair", async () => {
    host.handle("agent_control_token", async () => "secret-token-text");
    render(<UnreachableScreen />);
    fireEvent.click(button("Save problem report"));
    await screen.findByText("saved");
    expect(written[0]).not.toContain("secret-token-text");
    expect(JSON.parse(written[0]!)).toMatchObject({ controlTokenFilePresent: true, lastRepairOutcome: null });
  });

  it("leaves the message empty when the save dialog is cancelled", async () => {
    host.handle("plugin:dialog|save", async () => null);
    render(<UnreachableScreen />);
    fireEvent.click(button("Save problem report"));
    await vi.waitFor(() => expect(button("Save problem report").disabled).toBe(false));
    expect(screen.queryByRole("status")).toBeNull();
    expect(written).toEqual([]);
  });

  it("keeps the home folder open to use while a repair runs, and shows a failed repair's reason", async () => {
    let finish: (value: boolean) => void = () => undefined;
    host.handle("ensure_agent_running", () => new Promise((resolve) => (finish = resolve)));
    render(<UnreachableScreen />);
    fireEvent.click(button("Register or repair the service"));
    expect(button("Repairing…").disabled).toBe(true);
    expect(button("Save problem report").disabled).toBe(true);
    fireEvent.click(button("Open ~/.tesselyn"));
    await vi.waitFor(() => expect(host.calls.find((c) => c.command === "plugin:opener|open_path")?.args).toEqual({ path: "/home/ada/.tesselyn" }));
    finish(true);
    await screen.findByText("started — the daemon answers now");

    host.handle("ensure_agent_running", async () => Promise.reject(new Error("access denied")));
    fireEvent.click(button("Register or repair the service"));
    await screen.findByText("repair failed: access denied");
  });

  it("asks the fleet for a refresh after a repair that started the daemon", async () => {
    const refresh = vi.fn(async () => undefined);
    useAppStore.setState({ refresh });
    host.handle("ensure_agent_running", async () => true);
    render(<UnreachableScreen />);
    fireEvent.click(button("Register or repair the service"));
    await screen.findByText("started — the daemon answers now");
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  it("shows only its two texts in a plain browser", () => {
    delete (window as unknown as Record<string, unknown>).__TESSELYN_HOST__;
    render(<UnreachableScreen />);
    expect(screen.getByText("The Tesselyn background service is not reachable")).toBeTruthy();
    expect(screen.queryAllByRole("button")).toEqual([]);
  });
});
