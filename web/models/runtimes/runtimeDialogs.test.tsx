// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeProvider } from "@/core/records/runtimes";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { bodiesOf, resetStoreEachTest } from "@/test/store/storeReset";
import { AddEndpointDialog } from "./AddEndpointDialog";
import { RuntimeInstallDialog, INSTALL_RELOAD_MS } from "./RuntimeInstallDialog";
import { RuntimeSettingsDialog } from "./RuntimeSettingsDialog";

const harness = useStandin();
const loadRuntimes = vi.fn(async () => undefined);
resetStoreEachTest(() => {
  loadRuntimes.mockClear();
  return { loadRuntimes };
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const button = (name: string) => screen.getByRole("button", { name });
const ollama = decodeProvider({
  name: "ollama",
  displayName: "Ollama",
  settings: [
    { key: "baseUrl", label: "Address", default: "http://127.0.0.1:11434", value: "http://127.0.0.1:11434" },
    { key: "apiKey", label: "API key", value: { set: true }, hint: "get one at https://example.test/keys" },
    { key: "contextLength", label: "Context length", default: "4096", value: 8192 },
  ],
});

describe("the settings dialog", () => {
  it("removes the key without asking, reloads and closes", async () => {
    const onClose = vi.fn();
    render(<RuntimeSettingsDialog runtime={ollama} onClose={onClose} />);
    expect(screen.getByLabelText("API key").getAttribute("placeholder")).toBe("A key is set — type to replace it");
    expect(screen.getByText("example.test/keys")).toBeTruthy();
    fireEvent.click(button("Remove key"));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(bodiesOf(harness.daemon.log, "PUT", "/api/providers/ollama")).toEqual([{ apiKey: "" }]);
    expect(loadRuntimes).toHaveBeenCalledTimes(1);
  });

  it("keeps only digits in the context and sends what changed", async () => {
    const onClose = vi.fn();
    render(<RuntimeSettingsDialog runtime={ollama} onClose={onClose} />);
    fireEvent.change(screen.getByLabelText("Context length"), { target: { value: "16k384" } });
    expect((screen.getByLabelText("Context length") as HTMLInputElement).value).toBe("16384");
    fireEvent.change(screen.getByLabelText("API key"), { target: { value: " sk-2 " } });
    fireEvent.click(button("Save"));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(bodiesOf(harness.daemon.log, "PUT", "/api/providers/ollama")).toEqual([{ apiKey: "sk-2", contextLength: 16384 }]);
  });

  it("stays open with the daemon's words when saving fails", async () => {
    harness.daemon.script({ method: "PUT", path: "/api/providers/ollama", reply: { status: 500, body: JSON.stringify({ error: "disk full" }), contentType: "application/json" } });
    const onClose = vi.fn();
    render(<RuntimeSettingsDialog runtime={ollama} onClose={onClose} />);
    fireEvent.click(button("Save"));
    expect((await screen.findByRole("alert")).textContent).toBe("disk full");
    expect(onClose).not.toHaveBeenCalled();
    expect(loadRuntimes).not.toHaveBeenCalled();
  });

  it("puts a cloud vendor's key first, with the focus", () => {
    const cloud = decodeProvider({ ...ollama, class: "cloud", settings: [{ key: "baseUrl", label: "Address" }, { key: "apiKey", label: "API key", value: { set: false } }] });
    render(<RuntimeSettingsDialog runtime={cloud} onClose={() => undefined} />);
    const fields = screen.getAllByRole("textbox").concat([screen.getByLabelText("API key")]);
    expect(document.activeElement).toBe(screen.getByLabelText("API key"));
    expect(screen.getByLabelText("API key").compareDocumentPosition(fields[0]!) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(screen.getByLabelText("API key").getAttribute("placeholder")).toBe("None set");
    expect(screen.queryByRole("button", { name: "Remove key" })).toBeNull();
  });
});

describe("the endpoint dialog", () => {
  it.each([" sk 1 ", "   "])("sends the dialects in the order they were ticked and the key %j as typed", async (key) => {
    const onClose = vi.fn();
    render(<AddEndpointDialog onClose={onClose} />);
    expect(button("Add").hasAttribute("disabled")).toBe(true);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "  Studio vLLM " } });
    fireEvent.click(screen.getByRole("checkbox", { name: "Anthropic Messages (Claude Code)" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "OpenAI Chat Completions API" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "OpenAI Chat Completions API" }));
    fireEvent.change(screen.getByLabelText("API key (optional)"), { target: { value: key } });
    fireEvent.click(button("Add"));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(bodiesOf(harness.daemon.log, "POST", "/api/providers/custom")).toEqual([
      { displayName: "Studio vLLM", baseUrl: "http://127.0.0.1:8000", dialects: ["anthropic-messages", "openai-chat"], apiKey: key },
    ]);
    expect(loadRuntimes).toHaveBeenCalledTimes(1);
  });

  it("leaves the key out when empty, needs a dialect, and shows a refusal", async () => {
    render(<AddEndpointDialog onClose={() => undefined} />);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Box" } });
    fireEvent.click(screen.getByRole("checkbox", { name: "OpenAI Chat Completions API" }));
    expect(button("Add").hasAttribute("disabled")).toBe(true);
    fireEvent.click(screen.getByRole("checkbox", { name: "Embeddings" }));
    fireEvent.change(screen.getByLabelText("Address"), { target: { value: "ftp://box" } });
    fireEvent.click(button("Add"));
    expect((await screen.findByRole("alert")).textContent).toBe("a name and an http address are needed");
    expect(bodiesOf(harness.daemon.log, "POST", "/api/providers/custom")).toEqual([
      { displayName: "Box", baseUrl: "ftp://box", dialects: ["openai-embeddings"] },
    ]);
  });
});

describe("the install dialog", () => {
  const comfy = (phase: string | null) =>
    decodeProvider({
      name: "comfyui",
      displayName: "ComfyUI",
      installPlan: { manager: "uv", steps: [{ display: "uv tool install comfyui" }], available: true },
      install: phase === null ? null : { phase, step: 1, stepCount: 2 },
    });

  it("shows nothing for an unknown runtime or one without a plan", () => {
    useAppStore.setState({ runtimes: [decodeProvider({ name: "bare" })] });
    const { container } = render(<RuntimeInstallDialog name="bare" onClose={() => undefined} />);
    render(<RuntimeInstallDialog name="ghost" onClose={() => undefined} />);
    expect(container.textContent).toBe("");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("reads the runtimes again 1.5 s after each read ends, until the job is over", async () => {
    let finishRead: () => void = () => undefined;
    loadRuntimes.mockImplementation(() => new Promise<undefined>((resolve) => (finishRead = () => resolve(undefined))));
    useAppStore.setState({ runtimes: [comfy(null)] });
    render(<RuntimeInstallDialog name="comfyui" onClose={() => undefined} />);
    fireEvent.click(button("Run install"));
    await waitFor(() => expect(loadRuntimes).toHaveBeenCalledTimes(1));
    expect(bodiesOf(harness.daemon.log, "POST", "/api/providers/comfyui/install")).toEqual([{}]);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await act(async () => {
      useAppStore.setState({ runtimes: [comfy("running")] });
      finishRead();
    });
    await act(() => vi.advanceTimersByTimeAsync(INSTALL_RELOAD_MS - 1));
    expect(loadRuntimes).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(loadRuntimes).toHaveBeenCalledTimes(2);
    // A slow read holds the next one back.
    await act(() => vi.advanceTimersByTimeAsync(INSTALL_RELOAD_MS * 4));
    expect(loadRuntimes).toHaveBeenCalledTimes(2);
    await act(async () => finishRead());
    await act(() => vi.advanceTimersByTimeAsync(INSTALL_RELOAD_MS));
    expect(loadRuntimes).toHaveBeenCalledTimes(3);
    await act(async () => {
      useAppStore.setState({ runtimes: [comfy("succeeded")] });
      finishRead();
    });
    await act(() => vi.advanceTimersByTimeAsync(INSTALL_RELOAD_MS * 4));
    expect(loadRuntimes).toHaveBeenCalledTimes(3);
    expect(screen.getByText("Installed.")).toBeTruthy();
  });

  it("does not follow a job it did not start", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    useAppStore.setState({ runtimes: [comfy("running")] });
    render(<RuntimeInstallDialog name="comfyui" onClose={() => undefined} />);
    await act(() => vi.advanceTimersByTimeAsync(INSTALL_RELOAD_MS * 3));
    expect(loadRuntimes).not.toHaveBeenCalled();
  });
});
