// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { useModelsStandin } from "@/test/models/modelsTesting";
import { ModelsScreen } from "./ModelsScreen";

vi.mock("@/core/store", async () => (await import("@/test/models/swappableStore")).storeModule);

const standin = useModelsStandin();
const rows = () => screen.queryAllByTestId("directory-row").map((r) => r.textContent);

describe("the models screen", () => {
  it("shows the fleet's directory first, offline rows faded and last", async () => {
    standin.daemon.state.fixtures.directory.models[1]!.online = false;
    standin.store();
    render(<ModelsScreen />);
    expect(screen.getByText("Reading your fleet…")).toBeTruthy();
    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(rows()).toEqual(["openrouter/claude-sonnetcloud · OpenRouterservingclaude, Codex", "qwen3:8bOllamaservingclaude, Codex", "studio/gemma3:27bllama.cppofflineclaude, Codex"]);
    expect(screen.getAllByTestId("directory-row")[2]!.style.opacity).toBe("0.6");
    expect(screen.getByText("http://127.0.0.1:36121/v1")).toBeTruthy();

    fireEvent.change(screen.getByPlaceholderText("Search models"), { target: { value: "nothing" } });
    await screen.findByText("No model matches.");
  });

  it("names a row's device by its node when the daemon gives no computer, and filters by it", async () => {
    const models = standin.daemon.state.fixtures.directory.models;
    models.push({ ...models[1]!, name: "nameless/model", computer: "", node: "node-7" });
    standin.store();
    render(<ModelsScreen />);
    await waitFor(() => expect(rows()).toHaveLength(4));
    const device = screen.getByRole("combobox", { name: "Device" });
    expect(device.textContent).toBe("All devices");
    // What jsdom lacks and the floating list calls.
    Element.prototype.scrollIntoView ??= () => undefined;
    act(() => void fireEvent.keyDown(device, { key: "Enter" }));
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toContain("node-7");
    fireEvent.click(screen.getByRole("option", { name: "node-7" }));
    await waitFor(() => expect(rows()).toHaveLength(1));
    expect(rows()[0]).toMatch(/^nameless\/model/);
    expect(screen.getByRole("combobox", { name: "Device" }).textContent).toBe("node-7");
  });

  it("opens the agents' dialog with nothing chosen, or from a serving row with its agent and name", async () => {
    standin.store();
    render(<ModelsScreen />);
    await waitFor(() => expect(rows()).toHaveLength(3));
    await userEvent.click(screen.getByRole("button", { name: "Use with an agent" }));
    const empty = await screen.findByRole("dialog");
    expect(within(empty).getByText("Use a model with an agent")).toBeTruthy();
    expect((within(empty).getByLabelText("Agent") as HTMLSelectElement).value).toBe("");
    await userEvent.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    const serving = screen.getAllByTestId("directory-row")[1]!;
    await userEvent.click(within(serving).getByRole("button", { name: "Actions" }));
    await userEvent.click(await screen.findByRole("menuitem", { name: "Use with Codex…" }));
    const chosen = await screen.findByRole("dialog");
    await waitFor(() => expect((within(chosen).getByLabelText("Agent") as HTMLSelectElement).value).toBe("codex"));
    expect((within(chosen).getByLabelText("Model") as HTMLSelectElement).value).toBe("qwen3:8b");
  });

  it("tells an older daemon apart from an empty fleet", async () => {
    standin.daemon.script({ path: "/api/gateway/models", reply: { status: 404, body: "404 page not found" } });
    standin.store();
    render(<ModelsScreen />);
    await screen.findByText("This device’s Tesselyn is older than the model directory — update it to see your fleet’s models by name.");
    expect(screen.queryByRole("table")).toBeNull();
  });

  it("this device's tab reads the device once, and Serve starts a loose file and opens its modality", async () => {
    const store = standin.store();
    render(<ModelsScreen />);
    fireEvent.mouseDown(screen.getByRole("tab", { name: "This device" }));
    fireEvent.click(screen.getByRole("tab", { name: "This device" }));
    await screen.findByRole("button", { name: "Serve" });
    expect(standin.requests().filter((r) => r === "POST /api/setup/catalog/refresh")).toHaveLength(1);
    fireEvent.click(screen.getByRole("button", { name: "Serve" }));
    await screen.findByText("Chat on this machine");
    expect(screen.getByRole("tab", { name: "Chat", selected: true })).toBeTruthy();
    await waitFor(() => expect(standin.requests()).toContain("POST /api/setup/chat"));
    expect(standin.daemon.log.find((r) => r.path === "/api/setup/chat")!.body).toBe('{"model":"qwen3-8b-q4_k_m.gguf"}');
    expect(store.getState().chosenSetupModels).toEqual({ chat: "qwen3-8b-q4_k_m.gguf" });
    await act(async () => undefined);
  });

  it("stays on the downloaded models and says why when the daemon refuses to serve a file", async () => {
    standin.store();
    standin.daemon.script({ method: "POST", path: "/api/setup/chat", reply: { status: 409, body: '{"error":"another set-up runs"}', contentType: "application/json" } });
    render(<ModelsScreen />);
    fireEvent.mouseDown(screen.getByRole("tab", { name: "This device" }));
    fireEvent.click(screen.getByRole("tab", { name: "This device" }));
    fireEvent.click(await screen.findByRole("button", { name: "Serve" }));
    await screen.findByText(/another set-up runs/);
    expect(screen.getByRole("tab", { name: "Downloaded", selected: true })).toBeTruthy();
    expect(screen.queryByText("Chat on this machine")).toBeNull();
  });
});
