// @vitest-environment jsdom
// The dialogs whose request makes a gateway key that only they show.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { describe, expect, it, vi } from "vitest";
import { useAppStore } from "@/core/store";
import { NewApiKeyDialog } from "../apiKeys/NewApiKeyDialog";
import { UseModelWithAgentDialog } from "../use-model/UseModelWithAgentDialog";
import { fillInLayoutApis, useScreenHarness } from "@/test/agents/componentTesting";

fillInLayoutApis();
const harness = useScreenHarness();
const fixtures = () => harness.daemon.state.fixtures;
const button = (name: string) => within(screen.getByRole("dialog")).getByRole("button", { name }) as HTMLButtonElement;
const pressEscape = () => fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });

interface KeyDialogCase {
  name: string;
  open: (onClose: () => void) => ReactElement;
  /** Fills what the request needs; resolves when its button can be pressed. */
  fill: () => Promise<void>;
  action: string;
  path: string;
  /** A text shown once the key is there. */
  shown: string;
}

const cases: KeyDialogCase[] = [
  {
    name: "the launch dialog during Get the commands",
    open: (onClose) => <UseModelWithAgentDialog initialAgent="codex" initialModel="qwen3:8b" onClose={onClose} />,
    fill: async () => {
      await waitFor(() => expect(button("Get the commands").disabled).toBe(false));
    },
    action: "Get the commands",
    path: "/api/integrations/codex/launch-plan",
    shown: "Paste these into a terminal. The first line is the key — shown this once.",
  },
  {
    name: "the new-key dialog during Create key",
    open: (onClose) => <NewApiKeyDialog onClose={onClose} />,
    fill: async () => {
      fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Editor" } });
      await waitFor(() => expect(button("Create key").disabled).toBe(false));
    },
    action: "Create key",
    path: "/api/gateway/keys",
    shown: "Your new key",
  },
];

/** Holds the key-making request until the test releases it. */
function holdRequest(path: string) {
  let release = () => undefined as void;
  const until = new Promise<void>((resolve) => (release = resolve));
  harness.daemon.script({ method: "POST", path, times: 1, reply: { until } });
  const arrived = () => harness.daemon.log.some((r) => r.method === "POST" && r.path === path);
  return { release, arrived };
}

async function loadDirectory() {
  await useAppStore.getState().loadModels();
  await useAppStore.getState().loadIntegrations();
}

describe.each(cases)("$name", ({ open, fill, action, path, shown }) => {
  it("stays open while the key is being made, then shows it and closes as usual", async () => {
    await loadDirectory();
    const onClose = vi.fn();
    render(open(onClose));
    await fill();
    const held = holdRequest(path);
    const keysBefore = fixtures().keys.length;
    fireEvent.click(button(action));
    await waitFor(() => expect(held.arrived()).toBe(true));
    expect(button("Cancel").disabled).toBe(true);
    fireEvent.click(button("Cancel"));
    pressEscape();
    expect(within(screen.getByRole("dialog")).queryByRole("button", { name: "Close" })).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    held.release();
    await screen.findByText(shown);
    expect(fixtures().keys.length).toBe(keysBefore + 1);
    expect(fixtures().keys.at(-1)!.revoked).toBe(false);
    pressEscape();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("revokes the key when the dialog went while it was being made", async () => {
    await loadDirectory();
    const { unmount } = render(open(() => undefined));
    await fill();
    const held = holdRequest(path);
    const keysBefore = fixtures().keys.length;
    fireEvent.click(button(action));
    await waitFor(() => expect(held.arrived()).toBe(true));
    unmount();
    held.release();
    await waitFor(() => expect(fixtures().keys.length).toBe(keysBefore + 1));
    const made = fixtures().keys.at(-1)!;
    await waitFor(() => expect(made.revoked).toBe(true));
    const revocations = harness.daemon.log.filter((r) => r.method === "DELETE" && r.path.startsWith("/api/gateway/keys/"));
    expect(revocations.map((r) => r.path)).toEqual([`/api/gateway/keys/${made.identifier}`]);
  });
});
