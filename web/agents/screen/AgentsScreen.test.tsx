// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, onTestFinished, vi } from "vitest";
import { usePolicySaver, addWorkspaceRoot } from "@/core/display/policy";
import { decodeInstallJob } from "@/core/records/install";
import { useAppStore } from "@/core/store";
import { fillInLayoutApis, useScreenHarness } from "@/test/agents/componentTesting";
import { holdRequest } from "@/test/daemon/heldRequest";
import { JOB_POLL_MS } from "../shared/useJobPolling";
import { UseModelWithAgentDialog } from "../use-model/UseModelWithAgentDialog";
import { AgentsScreen } from "./AgentsScreen";

fillInLayoutApis();
const harness = useScreenHarness();
const fixtures = () => harness.daemon.state.fixtures;
const requests = (method: string, path: string) => harness.daemon.log.filter((r) => r.method === method && r.path === path);
const noChannel = () => harness.daemon.script({ path: "/api/events", reply: { status: 404, body: "404 page not found" } });
const card = async (id: string) => within(await screen.findByTestId(`agent-${id}`));

describe("the agents screen", () => {
  it("shows each agent with its models, install state and editor set-up", async () => {
    noChannel();
    render(<AgentsScreen />);
    const codex = await card("codex");
    await codex.findByText("Talks the OpenAI Responses API · 3 models on your fleet can serve it");
    expect(codex.getByText("Installed")).toBeTruthy();
    expect(codex.getByText("/usr/local/bin/codex")).toBeTruthy();
    expect(codex.getByText("qwen3:8b")).toBeTruthy();
    const claude = await card("claude");
    expect(claude.getByText("Not on this device")).toBeTruthy();
    expect(claude.getByText("npm install -g claude-code")).toBeTruthy();
    const aider = await card("aider");
    expect((aider.getByRole("button", { name: "Use with a model…" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Any other tool")).toBeTruthy();
  });

  it("says the daemon is too old when it has no integrations endpoint", async () => {
    noChannel();
    harness.daemon.script({ path: "/api/integrations", reply: { status: 404, body: "404 page not found" } });
    render(<AgentsScreen />);
    await screen.findByText("This device’s Tesselyn is older than agent launch — update it.");
  });

  it("removes an editor set-up edited by hand only when told to remove it anyway", async () => {
    noChannel();
    fixtures().integrations[0]!.editor!.note = "edited by hand";
    render(<AgentsScreen />);
    const codex = await card("codex");
    fireEvent.click(await codex.findByRole("button", { name: "Remove from codex" }));
    await codex.findByText("the configuration was edited since it was written");
    fireEvent.click(codex.getByRole("button", { name: "Remove anyway" }));
    await waitFor(() => expect(codex.queryByRole("button", { name: /Remove/ })).toBeNull());
    expect(requests("DELETE", "/api/integrations/codex/editor").length).toBe(1);
    expect(requests("DELETE", "/api/integrations/codex/editor?force=true").length).toBe(1);
    expect(codex.queryByText(/edited since/)).toBeNull();
  });

  it("replaces hand edits of an editor set-up only after a refusal", async () => {
    noChannel();
    fixtures().integrations[0]!.editor!.note = "edited by hand";
    render(<AgentsScreen />);
    fireEvent.click(await (await card("codex")).findByRole("button", { name: "Change model" }));
    const dialog = within(await screen.findByRole("dialog"));
    expect(dialog.queryByRole("button", { name: "Replace my edits" })).toBeNull();
    fireEvent.click(dialog.getByRole("button", { name: "Switch model" }));
    await dialog.findByText(/edited since it was written/);
    fireEvent.click(dialog.getByRole("button", { name: "Replace my edits" }));
    await dialog.findByText("Written:");
    expect(dialog.getByText("~/.codex/config.toml")).toBeTruthy();
    expect(requests("POST", "/api/integrations/codex/editor").map((r) => JSON.parse(r.body))).toEqual([
      { model: "qwen3:8b", force: false },
      { model: "qwen3:8b", force: true },
    ]);
  });

  it("installs an agent: the job advances on the agents channel and the card follows", async () => {
    render(<AgentsScreen />);
    fireEvent.click(await (await card("claude")).findByRole("button", { name: "Install" }));
    const dialog = within(await screen.findByRole("dialog"));
    expect(dialog.getByText("Install Claude Code")).toBeTruthy();
    fireEvent.click(dialog.getByRole("button", { name: "Run install" }));
    await dialog.findByText(/Installing — step \d of 3…/);
    await dialog.findByText("Installed.", undefined, { timeout: 3_000 });
    fireEvent.click(dialog.getByRole("button", { name: "Done" }));
    const claude = await card("claude");
    await claude.findByText("Installed");
    expect(requests("POST", "/api/integrations/claude/install").map((r) => JSON.parse(r.body))).toEqual([{ part: "agent" }]);
  });

  it("follows an install by loading while the agents channel is down", async () => {
    render(<AgentsScreen />);
    const claude = await card("claude");
    await waitFor(() => expect(harness.daemon.events.openCount()).toBe(1));
    // The channel is live once a payload came (here one that renames an agent); then it breaks
    // and every reconnection fails.
    const renamed = fixtures().integrations.map((i) => (i.identifier === "codex" ? { ...i, displayName: "Codex, live" } : i));
    harness.daemon.events.publish("agents", { integrations: renamed });
    await (await card("codex")).findByText("Codex, live");
    harness.daemon.script({ path: "/api/events", reply: { status: 503, body: "restarting" } });
    harness.daemon.events.cutAll();
    await waitFor(() => expect(requests("GET", "/api/events?channels=agents").length).toBeGreaterThan(1));
    fireEvent.click(await claude.findByRole("button", { name: "Install" }));
    const dialog = within(await screen.findByRole("dialog"));
    fireEvent.click(dialog.getByRole("button", { name: "Run install" }));
    await dialog.findByText("Installed.", undefined, { timeout: 8_000 });
    expect(requests("GET", "/api/integrations").length).toBeGreaterThanOrEqual(3);
  });

  it("without the channel reloads every 1,500 ms while a job runs, one load at a time, and stops after", async () => {
    // The test moves the screen's clock itself, one period at a time.
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    onTestFinished(() => void vi.useRealTimers());
    const periods = (count: number) => act(() => void vi.advanceTimersByTime(count * JOB_POLL_MS));
    noChannel();
    fixtures().integrations[1]!.installJob = decodeInstallJob({ phase: "running", step: 1, stepCount: 3 });
    const loads = vi.fn(useAppStore.getState().loadIntegrations);
    useAppStore.setState({ integrations: fixtures().integrations.map((i) => ({ ...i })), integrationsAvailability: "ready", loadIntegrations: loads });
    const slow = holdRequest(harness.daemon, "GET", "/api/integrations");
    render(<AgentsScreen />);
    expect(loads).toHaveBeenCalledTimes(1);
    await slow.arrived();
    periods(2);
    // Two ticks fell while the first, slow load ran: they sent nothing.
    expect(loads).toHaveBeenCalledTimes(1);
    slow.release();
    await act(() => loads.mock.results[0]!.value);
    expect(requests("GET", "/api/integrations").length).toBe(1);
    fixtures().integrations[1]!.installJob!.phase = "succeeded";
    periods(1);
    expect(loads).toHaveBeenCalledTimes(2);
    await act(() => loads.mock.results[1]!.value);
    expect(useAppStore.getState().integrations[1]!.installJob!.phase).toBe("succeeded");
    periods(2);
    expect(loads).toHaveBeenCalledTimes(2);
    expect(requests("GET", "/api/integrations").length).toBe(2);
  });

  it("saves an approval change made while another policy save runs, and both changes stay", async () => {
    noChannel();
    function OtherSaver() {
      const { save } = usePolicySaver({
        currentPolicy: () => useAppStore.getState().sessions?.policy ?? null,
        reloadSessions: useAppStore.getState().loadSessions,
      });
      return <button onClick={() => void save((p) => addWorkspaceRoot(p, "/srv/new"))}>add folder</button>;
    }
    harness.daemon.script({ method: "PUT", path: "/api/sessions/policy", times: 1, reply: { delayMs: 400 } });
    render(
      <>
        <OtherSaver />
        <AgentsScreen />
      </>,
    );
    const never = await screen.findByRole("radio", { name: /Never ask/ });
    expect(screen.getByRole("radio", { name: /Ask before commands/ }).getAttribute("aria-checked")).toBe("true");
    fireEvent.click(screen.getByText("add folder"));
    fireEvent.click(never);
    await waitFor(() => expect(never.getAttribute("aria-checked")).toBe("true"), { timeout: 3_000 });
    expect(fixtures().policy.approvals).toBe("nothing");
    expect(fixtures().policy.workspaceRoots).toContain("/srv/new");
    expect(requests("PUT", "/api/sessions/policy").length).toBe(2);
  });
});

describe("UseModelWithAgentDialog", () => {
  it("shows the commands once, with the one-step line", async () => {
    useAppStore.setState({ modelDirectory: { gateway: { openAiBaseUrl: "", anthropicBaseUrl: "" }, models: fixtures().directory.models } });
    render(<UseModelWithAgentDialog initialAgent="codex" initialModel="qwen3:8b" onClose={() => undefined} />);
    const get = await screen.findByRole("button", { name: "Get the commands" });
    await waitFor(() => expect((get as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(get);
    await screen.findByText("Paste these into a terminal. The first line is the key — shown this once.");
    expect(screen.getByText("codex --model qwen3:8b")).toBeTruthy();
    expect(screen.getByText("tesselyn launch codex -model qwen3:8b")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Done" })).toBeTruthy();
  });

  it.each([
    { change: "Model", to: "qwen3:8b" },
    { change: "Agent", to: "claude" },
  ])("names the models that would work when the daemon refuses the model, until another $change is chosen", async ({ change, to }) => {
    // The directory says tiny works with the agent; the daemon finds it lacks the agent's dialect.
    const [first, second] = fixtures().directory.models;
    fixtures().directory.models = [first!, second!, { ...first!, name: "tiny", dialects: ["openai-chat"] }];
    await useAppStore.getState().loadModels();
    render(<UseModelWithAgentDialog initialAgent="codex" initialModel="tiny" onClose={() => undefined} />);
    const get = await screen.findByRole("button", { name: "Get the commands" });
    await waitFor(() => expect((get as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(get);
    await screen.findByText("tiny cannot serve Codex CLI");
    expect(screen.getByText("Works: qwen3:8b, studio/gemma3:27b")).toBeTruthy();
    fireEvent.change(screen.getByLabelText(change), { target: { value: to } });
    expect(screen.queryByText("tiny cannot serve Codex CLI")).toBeNull();
    expect(screen.queryByText(/^Works:/)).toBeNull();
  });

  it("says when nothing serves the agent, and that an agent not installed still gets commands", async () => {
    useAppStore.setState({ modelDirectory: { gateway: { openAiBaseUrl: "", anthropicBaseUrl: "" }, models: [] } });
    render(<UseModelWithAgentDialog initialAgent="claude" onClose={() => undefined} />);
    await screen.findByText("No model serving on your fleet speaks what Claude Code needs yet.");
    expect(screen.getByText("Claude Code is not installed on this device — the commands still work wherever it is installed.")).toBeTruthy();
  });
});
