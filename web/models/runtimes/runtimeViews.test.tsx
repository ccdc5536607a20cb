// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeProvider } from "@/core/records/runtimes";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { bodiesOf, resetStoreEachTest } from "@/test/store/storeReset";
import { CloudVendorsPanel } from "./CloudVendorsPanel";
import { RuntimeModelList } from "./RuntimeModelList";
import { RuntimesPanel } from "./RuntimesPanel";

const harness = useStandin();
const loadRuntimes = vi.fn(async () => undefined);
resetStoreEachTest(() => {
  loadRuntimes.mockClear();
  return { loadRuntimes, runtimesAvailability: "ready" };
});
afterEach(cleanup);

const button = (name: string) => screen.getByRole("button", { name });

const lmstudio = () =>
  decodeProvider({
    name: "lmstudio",
    displayName: "LM Studio",
    installed: true,
    reachable: true,
    lifecycle: { canPull: true, canLoad: true, canUnload: true, canDelete: true },
    pullHint: "for example qwen3:8b, or a Hugging Face name",
    modelRows: [
      { name: "qwen3:8b", state: "ready", sizeBytes: 5.2e9 },
      { name: "gemma3:4b", state: "loaded", memoryBytes: 3e9 },
      { name: "big:70b", state: "downloading" },
    ],
    pulls: [
      { model: "big:70b", phase: "pulling", percent: 40, completedBytes: 4e9, totalBytes: 1e10, canCancel: true },
      { model: "done:1b", phase: "succeeded" },
      { model: "bad:1b", phase: "failed" },
    ],
  });

describe("a runtime's model list", () => {
  it("lists pulls before models and hides what a shown pull stands for", () => {
    render(<RuntimeModelList runtime={lmstudio()} onChanged={() => undefined} />);
    expect(screen.getAllByTestId("runtime-pull").map((p) => p.textContent)).toEqual([
      "big:70b40% · 4.0 GB of 10.0 GBCancel",
      "bad:1bClearThe download failed.",
    ]);
    expect(screen.getAllByTestId("runtime-model").map((m) => m.querySelector(".font-mono")!.textContent)).toEqual(["qwen3:8b", "gemma3:4b"]);
    expect(screen.getByText("2 models")).toBeTruthy();
  });

  it("loads and unloads, each then telling that the runtime changed", async () => {
    const onChanged = vi.fn();
    harness.daemon.state.fixtures.providers.get(harness.daemon.state.status.hostname)!.push(lmstudio());
    render(<RuntimeModelList runtime={lmstudio()} onChanged={onChanged} />);
    fireEvent.click(button("Load"));
    fireEvent.click(button("Unload"));
    await waitFor(() => expect(onChanged).toHaveBeenCalledTimes(2));
    expect(bodiesOf(harness.daemon.log, "POST", "/api/providers/lmstudio/models/load")).toEqual([{ model: "qwen3:8b" }]);
    expect(bodiesOf(harness.daemon.log, "POST", "/api/providers/lmstudio/models/unload")).toEqual([{ model: "gemma3:4b" }]);
  });

  it("deletes only after its confirmation, and a refusal keeps the dialog with the message", async () => {
    const onChanged = vi.fn();
    harness.daemon.script({ method: "DELETE", path: "/api/providers/lmstudio/models/qwen3%3A8b", times: 1, reply: { status: 500, body: "the model is in use" } });
    render(<RuntimeModelList runtime={lmstudio()} onChanged={onChanged} />);
    fireEvent.click(within(screen.getAllByTestId("runtime-model")[0]!).getByRole("button", { name: "Delete its files" }));
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText("Delete qwen3:8b?")).toBeTruthy();
    expect(within(dialog).getByText("LM Studio removes its files from this computer, freeing 5.2 GB. Getting it back means downloading it again.")).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    expect(await within(dialog).findByText("the model is in use")).toBeTruthy();
    expect(onChanged).not.toHaveBeenCalled();
    harness.daemon.state.fixtures.providers.get(harness.daemon.state.status.hostname)!.push(lmstudio());
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(onChanged).toHaveBeenCalledTimes(1);
  });

  it("gets a model by its trimmed name on Enter, and cancels a pull", async () => {
    const onChanged = vi.fn();
    harness.daemon.state.fixtures.providers.get(harness.daemon.state.status.hostname)!.push(lmstudio());
    render(<RuntimeModelList runtime={lmstudio()} onChanged={onChanged} />);
    fireEvent.click(button("Get a model"));
    const field = screen.getByLabelText("Model name");
    expect(field.getAttribute("placeholder")).toBe("for example qwen3:8b");
    expect(screen.getByText(/^Type or paste its name as LM Studio writes it — for example/)).toBeTruthy();
    fireEvent.change(field, { target: { value: " phi4:14b " } });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(bodiesOf(harness.daemon.log, "POST", "/api/providers/lmstudio/models/pull")).toEqual([{ model: "phi4:14b" }]);
    fireEvent.click(button("Cancel"));
    await waitFor(() => expect(onChanged).toHaveBeenCalledTimes(2));
    expect(harness.daemon.log.some((r) => r.method === "DELETE" && r.path === "/api/providers/lmstudio/pulls/big%3A70b")).toBe(true);
  });
});

describe("the runtimes panel", () => {
  it.each([
    ["missing", "This device’s Tesselyn is older than runtimes — update it to see and share them here."],
    ["loading", "Looking at this device…"],
  ] as const)("says so when %s", (availability, text) => {
    useAppStore.setState({ runtimesAvailability: availability });
    render(<RuntimesPanel />);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("loads when shown unless ready, and again after a failure", () => {
    useAppStore.setState({ runtimesAvailability: "failed" });
    render(<RuntimesPanel />);
    expect(loadRuntimes).toHaveBeenCalledTimes(1);
    expect(screen.getByText("No runtime is installed here yet.")).toBeTruthy();
  });

  it("groups the runtimes and opens the rest on request", () => {
    useAppStore.setState({
      runtimes: [
        decodeProvider({ name: "mine", displayName: "Mine", custom: true }),
        decodeProvider({ name: "pick", displayName: "Picked", standing: "pushed" }),
        decodeProvider({ name: "other", displayName: "Other" }),
        decodeProvider({ name: "cloud", displayName: "Cloudy", class: "cloud", installed: true }),
      ],
    });
    render(<RuntimesPanel />);
    expect(within(screen.getByRole("region", { name: "On this device" })).getByText("Mine")).toBeTruthy();
    expect(within(screen.getByRole("region", { name: "Recommended" })).getByText("Picked")).toBeTruthy();
    expect(screen.queryByText("Other")).toBeNull();
    expect(screen.queryByText("Cloudy")).toBeNull();
    fireEvent.click(button("Show 1 more runtimes"));
    expect(screen.getByText("Other")).toBeTruthy();
    expect(button("Hide 1 more runtimes")).toBeTruthy();
  });

  it("starts a runtime, then reads the runtimes again; a failure shows under the card", async () => {
    const here = harness.daemon.state.status.hostname;
    const stopped = decodeProvider({ name: "ollama", displayName: "Ollama", installed: true, lifecycle: { canStart: true } });
    useAppStore.setState({ runtimes: [stopped, decodeProvider({ name: "ghost", displayName: "Ghost", installed: true, lifecycle: { canStart: true } })] });
    render(<RuntimesPanel />);
    const [first, second] = screen.getAllByRole("button", { name: "Start" });
    fireEvent.click(first!);
    await waitFor(() => expect(loadRuntimes).toHaveBeenCalledTimes(1));
    expect(harness.daemon.state.fixtures.providers.get(here)!.find((p) => p.name === "ollama")!.reachable).toBe(true);
    fireEvent.click(second!);
    expect((await screen.findByRole("alert")).textContent).toBe("no runtime named ghost");
    expect(loadRuntimes).toHaveBeenCalledTimes(1);
  });
});

describe("a running runtime's card", () => {
  const running = () =>
    decodeProvider({
      name: "ollama",
      displayName: "Ollama",
      installed: true,
      reachable: true,
      shared: false,
      sharedInterface: false,
      uiPort: 11434,
      lifecycle: { canStop: true },
    });

  it.each([
    ["Share", () => fireEvent.click(screen.getByRole("switch", { name: "Share" })), "PUT", "/api/providers/ollama", { shared: true }],
    [
      "the web-interface switch",
      () => fireEvent.click(screen.getByRole("switch", { name: "Let my other devices open its web interface" })),
      "PUT",
      "/api/providers/ollama",
      { sharedInterface: true },
    ],
    ["Stop", () => fireEvent.click(button("Stop")), "POST", "/api/providers/ollama/stop", {}],
  ] as const)("%s sends its request, then reads the runtimes again", async (_name, press, method, path, body) => {
    useAppStore.setState({ runtimes: [running()] });
    render(<RuntimesPanel />);
    press();
    await waitFor(() => expect(loadRuntimes).toHaveBeenCalledTimes(1));
    expect(bodiesOf(harness.daemon.log, method, path)).toEqual([body]);
  });

  it("opens the runtime's own web interface on this computer", async () => {
    const opened = vi.spyOn(window, "open").mockImplementation(() => null);
    useAppStore.setState({ runtimes: [running()] });
    render(<RuntimesPanel />);
    fireEvent.click(button("Open"));
    await waitFor(() => expect(opened).toHaveBeenCalledWith("http://localhost:11434", "_blank", "noopener,noreferrer"));
    opened.mockRestore();
  });
});

describe("the cloud vendors", () => {
  it("says when the daemon has none, and shows a withheld vendor's switch on", () => {
    const { unmount } = render(<CloudVendorsPanel />);
    expect(screen.getByText("This device’s Tesselyn is older than cloud models — update it to add a key here.")).toBeTruthy();
    unmount();
    useAppStore.setState({
      runtimes: [
        decodeProvider({
          name: "openrouter",
          displayName: "OpenRouter",
          class: "cloud",
          reachable: true,
          sharingWithheld: "cloud keys stay on this device",
          settings: [{ key: "apiKey", value: { set: true } }],
          modelRows: [{ name: "claude", displayName: "Claude" }, { name: "embed", kind: "embedding" }],
        }),
        decodeProvider({ name: "vendor", displayName: "Vendor", class: "cloud", settings: [{ key: "apiKey", value: { set: false } }] }),
      ],
    });
    render(<CloudVendorsPanel />);
    const card = screen.getByTestId("cloud-openrouter");
    expect(within(card).getByText("Used on this device only: cloud keys stay on this device.")).toBeTruthy();
    expect(within(card).getByRole("switch").getAttribute("aria-checked")).toBe("true");
    expect(card.textContent).toContain("Ready · 1 chat model");
    fireEvent.click(within(card).getByRole("button", { name: "Models" }));
    expect(screen.getByText("1 more model (embeddings, images, speech…) listed but not offered for chat.")).toBeTruthy();
    const bare = screen.getByTestId("cloud-vendor");
    expect(within(bare).queryByRole("switch")).toBeNull();
    expect(within(bare).getByRole("button", { name: "Add key" })).toBeTruthy();
  });
});
