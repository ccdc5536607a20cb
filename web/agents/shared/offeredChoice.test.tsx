// @vitest-environment jsdom
// A select whose state names nothing it offers shows its placeholder and sends nothing until chosen.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { ReactElement } from "react";
import { act } from "react";
import { describe, expect, it } from "vitest";
import { useAppStore } from "@/core/store";
import { NewApiKeyDialog } from "../apiKeys/NewApiKeyDialog";
import { EditorSetupDialog } from "../screen/EditorSetupDialog";
import { UseModelWithAgentDialog } from "../use-model/UseModelWithAgentDialog";
import { fillInLayoutApis, useScreenHarness } from "@/test/agents/componentTesting";

fillInLayoutApis();
const harness = useScreenHarness();
const select = (label: string) => screen.getByLabelText(label) as HTMLSelectElement;
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const posted = (path: string) =>
  harness.daemon.log.filter((r) => r.method === "POST" && r.path === path).map((r) => JSON.parse(r.body) as unknown);

async function loadLists() {
  await useAppStore.getState().loadModels();
  await useAppStore.getState().loadIntegrations();
}

const codexWithEditorModel = (model: string) => {
  const codex = useAppStore.getState().integrations.find((i) => i.identifier === "codex")!;
  return { ...codex, editor: { ...codex.editor!, applied: true, model } };
};

interface UnknownValueCase {
  name: string;
  open: () => ReactElement;
  select: string;
  action: string;
  /** Choosing this makes the action send it to `path`. */
  choose?: { value: string; path: string; sent: unknown };
}

const cases: UnknownValueCase[] = [
  {
    name: "the editor set-up's applied model that is no longer served",
    open: () => <EditorSetupDialog integration={codexWithEditorModel("gone:1b")} onClose={() => undefined} />,
    select: "Model",
    action: "Switch model",
    choose: { value: "qwen3:8b", path: "/api/integrations/codex/editor", sent: { model: "qwen3:8b", force: false } },
  },
  {
    name: "the launch dialog's model that the agent's list lacks",
    open: () => <UseModelWithAgentDialog initialAgent="codex" initialModel="gone:1b" onClose={() => undefined} />,
    select: "Model",
    action: "Get the commands",
    choose: { value: "studio/gemma3:27b", path: "/api/integrations/codex/launch-plan", sent: { model: "studio/gemma3:27b" } },
  },
  {
    name: "the launch dialog's agent that the daemon does not list",
    open: () => <UseModelWithAgentDialog initialAgent="gone-agent" initialModel="qwen3:8b" onClose={() => undefined} />,
    select: "Agent",
    action: "Get the commands",
  },
];

describe("selects holding a value they do not offer", () => {
  it.each(cases)("$name shows the placeholder and sends nothing until chosen", async ({ open, select: label, action, choose }) => {
    await loadLists();
    render(open());
    await waitFor(() => expect(select(label).options.length).toBeGreaterThan(1));
    expect(select(label).value).toBe("");
    expect(select(label).selectedOptions[0]!.disabled).toBe(true);
    expect(button(action).disabled).toBe(true);
    if (!choose) return;
    fireEvent.change(select(label), { target: { value: choose.value } });
    expect(button(action).disabled).toBe(false);
    fireEvent.click(button(action));
    await waitFor(() => expect(posted(choose.path)).toEqual([choose.sent]));
  });

  it("a default model that stops serving while the new-key dialog is open reads None, and none is sent", async () => {
    await loadLists();
    render(<NewApiKeyDialog onClose={() => undefined} />);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Editor" } });
    fireEvent.change(select("Default model"), { target: { value: "qwen3:8b" } });
    expect(select("Default model").value).toBe("qwen3:8b");
    const directory = useAppStore.getState().modelDirectory!;
    act(() =>
      useAppStore.setState({ modelDirectory: { ...directory, models: directory.models.filter((m) => m.name !== "qwen3:8b") } }),
    );
    expect(select("Default model").value).toBe("none");
    fireEvent.click(button("Create key"));
    await screen.findByText("Your new key");
    expect(posted("/api/gateway/keys")).toEqual([{ label: "Editor", scopes: ["models"] }]);
  });
});
