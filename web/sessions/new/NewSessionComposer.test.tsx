// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, renderHook, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { apiListSessions } from "@/core/api/sessions";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { FolderPickerDialog } from "./FolderPickerDialog";
import { NewSessionComposer } from "./NewSessionComposer";
import { useCurrentAnswer } from "./useCurrentAnswer";

const harness = useStandin();
const initial = useAppStore.getState();
afterEach(cleanup);

describe("an answer for earlier choices", () => {
  it("is dropped when the choices changed meanwhile", async () => {
    const pending = new Map<string, (value: string) => void>();
    const { result, rerender } = renderHook(({ key }) => useCurrentAnswer(key, () => new Promise<string>((resolve) => pending.set(key, resolve))), {
      initialProps: { key: "first" },
    });
    rerender({ key: "second" });
    await act(async () => pending.get("second")!("for second"));
    await act(async () => pending.get("first")!("for first"));
    expect(result.current).toMatchObject({ value: "for second", loading: false });
  });
});

describe("the new-session composer", () => {
  beforeEach(async () => {
    const sessions = await apiListSessions();
    useAppStore.setState({ ...initial, sessions, sessionsAvailability: "ready", composingSession: true }, true);
  });
  const renderComposer = () => {
    const { sessions } = useAppStore.getState();
    render(<NewSessionComposer hosts={sessions!.devices} initialKind="agent" initialNode={null} onClose={useAppStore.getState().closeNewSession} />);
  };
  const posts = (path: string) => harness.daemon.log.filter((r) => r.method === "POST" && r.path.split("?")[0] === path);

  it("creates the agent session on this device, sends the first message and opens it", async () => {
    renderComposer();
    expect(screen.getByTestId("composer-explanation").textContent).toBe(
      "Tell Codex what to do. It starts on this device in site when you send, and keeps running when you close this window.",
    );
    fireEvent.change(screen.getByPlaceholderText("Message Codex"), { target: { value: "  Fix the footer " } });
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    await waitFor(() => expect(useAppStore.getState().screen).toBe("session"));
    expect(JSON.parse(posts("/api/sessions")[0]!.body)).toEqual({
      node: "local", kind: "agent", agent: "codex", workspace: "/home/ada/code/site", columns: 120, rows: 36,
    });
    const opened = useAppStore.getState().openSession!;
    expect(JSON.parse(posts(`/api/sessions/${opened.node}/${opened.identifier}/prompt`)[0]!.body)).toEqual({ text: "Fix the footer" });
    expect(useAppStore.getState().composingSession).toBe(false);
  });

  it("keeps the choices after a failed first message, and sends it again to the same session", async () => {
    harness.daemon.script({ method: "POST", path: /\/prompt$/, times: 1, reply: { status: 409, body: JSON.stringify({ error: "the agent is still starting" }), contentType: "application/json" } });
    renderComposer();
    fireEvent.change(screen.getByPlaceholderText("Message Codex"), { target: { value: "Hello" } });
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    expect(await screen.findByTestId("composer-error")).toHaveProperty("textContent", "the agent is still starting");
    expect((screen.getByPlaceholderText("Message Codex") as HTMLTextAreaElement).value).toBe("Hello");
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    await waitFor(() => expect(useAppStore.getState().screen).toBe("session"));
    expect(posts("/api/sessions")).toHaveLength(1);
    expect(harness.daemon.log.filter((r) => r.path.endsWith("/prompt"))).toHaveLength(2);
  });

  it("creates a terminal-kind session for an agent that runs in its own terminal", async () => {
    const { sessions } = useAppStore.getState();
    sessions!.devices[0]!.agentSessionAgents = [];
    renderComposer();
    expect(screen.getByTestId("composer-explanation").textContent).toBe(
      "Codex runs in its own terminal there — its conversation adapter is not installed on standin.",
    );
    fireEvent.click(screen.getByRole("button", { name: /Open the terminal/ }));
    await waitFor(() => expect(posts("/api/sessions")).toHaveLength(1));
    expect(JSON.parse(posts("/api/sessions")[0]!.body)).toMatchObject({ kind: "terminal", agent: "codex" });
  });
});

describe("the folder picker", () => {
  it("falls back to the starting folder when a folder cannot be read, and makes a new folder there", async () => {
    let picked = "";
    render(<FolderPickerDialog node="local" start="/no/such/folder" onPick={(path) => (picked = path)} onClose={() => undefined} />);
    await waitFor(() => expect(screen.getByTestId("picker-path").textContent).toBe("/home/ada/code"));
    expect(screen.getByText("Choose a location on this device")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /New folder/ }));
    const name = screen.getByPlaceholderText("folder name");
    for (const refused of ["a/b", "..", "  "]) {
      fireEvent.change(name, { target: { value: refused } });
      expect((screen.getByRole("button", { name: "Create" }) as HTMLButtonElement).disabled).toBe(true);
    }
    fireEvent.change(name, { target: { value: " drafts " } });
    fireEvent.keyDown(name, { key: "Enter" });
    await waitFor(() => expect(screen.getByTestId("picker-path").textContent).toBe("/home/ada/code/drafts"));
    expect(screen.getByText("No folders in here.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Choose this folder" }));
    expect(picked).toBe("/home/ada/code/drafts");
  });
});
