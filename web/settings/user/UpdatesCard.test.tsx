// @vitest-environment jsdom
// The updates card by the updater's phase: its line, its one action and the reason below.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { downloadPageUrl } from "@/core/product/productSettings";
import { decodeStatusAnswer } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import type { AppUpdaterView, UpdateState } from "@/core/updates/pageUpdater";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { UpdatesCard } from "./UpdatesCard";

// The card is driven by the page's one updater; here a stand-in of it shows each phase.
const updater = vi.hoisted(() => ({
  state: { phase: "checking" } as UpdateState,
  check: vi.fn(async () => undefined),
  install: vi.fn(async () => undefined),
  restart: vi.fn(async () => undefined),
  opened: [] as string[],
}));
vi.mock("@/core/updates/pageUpdater", () => ({
  useAppUpdater: (): AppUpdaterView => ({
    state: updater.state,
    check: updater.check,
    install: updater.install,
    restart: updater.restart,
    required: useAppStore.getState().status?.update?.required === true,
  }),
}));
vi.mock("@/core/host/opener", () => ({ openUrl: async (address: string) => void updater.opened.push(address) }));

resetStoreEachTest();
beforeEach(() => {
  updater.opened.length = 0;
  for (const action of [updater.check, updater.install, updater.restart]) action.mockClear();
});
afterEach(cleanup);

type Action = "check" | "install" | "restart" | "open";

interface PhaseCase {
  state: UpdateState;
  line: string;
  button: string | null;
  action?: Action;
  reason?: { text: string; red: boolean };
}

const cases: PhaseCase[] = [
  { state: { phase: "checking" }, line: "checking for a newer version…", button: null },
  { state: { phase: "current" }, line: "this is the newest published version", button: "Check again", action: "check" },
  { state: { phase: "available", version: "2.1.0" }, line: "version 2.1.0 is available", button: "Install", action: "install" },
  { state: { phase: "downloading", version: "2.1.0", percent: 42 }, line: "downloading version 2.1.0 — 42%", button: null },
  { state: { phase: "ready", version: "2.1.0" }, line: "version 2.1.0 is ready — restart to run it", button: "Restart now", action: "restart" },
  { state: { phase: "manual" }, line: "this copy belongs to the package manager", button: "Open the download page", action: "open" },
  { state: { phase: "unsigned" }, line: "this build carries no updater key", button: null },
  { state: { phase: "unreachable", reason: "dns error" }, line: "could not reach the update feed", button: "Check again", action: "check" },
  {
    state: { phase: "signature", reason: "minisign: bad signature" },
    line: "the update feed answered, but the bundle's signature did not verify — not installed",
    button: "Check again",
    action: "check",
    reason: { text: "minisign: bad signature", red: true },
  },
  {
    state: { phase: "failed", reason: "Error: disk full" },
    line: "the update check failed: Error: disk full",
    button: "Check again",
    action: "check",
    reason: { text: "Error: disk full", red: false },
  },
];

const actionsCalled = () => ({
  check: updater.check.mock.calls.length,
  install: updater.install.mock.calls.length,
  restart: updater.restart.mock.calls.length,
  open: updater.opened.length,
});

describe("the updates card", () => {
  it.each(cases)("in $state.phase reads its line and offers $button", ({ state, line, button, action, reason }) => {
    updater.state = state;
    render(<UpdatesCard />);
    const lineShown = screen.getByText((text) => text.startsWith(line));
    const buttons = screen.queryAllByRole("button");
    expect(buttons.map((b) => b.textContent)).toEqual(button ? [button] : []);
    if (button) {
      fireEvent.click(buttons[0]!);
      expect(actionsCalled()).toEqual({ check: 0, install: 0, restart: 0, open: 0, [action!]: 1 });
      if (action === "open") expect(updater.opened).toEqual([downloadPageUrl]);
    }
    // The reason, when there is one, is the line under the phase's; without one nothing is.
    const under = lineShown.nextElementSibling;
    expect(under?.textContent ?? null).toBe(reason?.text ?? null);
    if (reason) expect(under!.className.includes("text-red")).toBe(reason.red);
  });

  it("reads red with update required, and names the daemon's versions and who updates it", () => {
    updater.state = { phase: "current" };
    useAppStore.setState({
      status: decodeStatusAnswer({
        update: { current: "1.4.0", latest: "1.5.0", minimum: "1.5.0", managedBy: "the fleet admin", required: true },
      }),
    });
    render(<UpdatesCard />);
    const line = screen.getByText("update required — this is the newest published version");
    expect(line.className).toContain("text-red");
    screen.getByText("daemon 1.4.0 · published 1.5.0 · fleet minimum 1.5.0 · updated by the fleet admin");
  });
});
