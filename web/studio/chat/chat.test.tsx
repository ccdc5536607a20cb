// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { decodeStatusAnswer } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { turn } from "@/core/store/chat/chatEntries";
import { applyChatEvent, newChatRun } from "@/core/store/chat/chatRun";
import { useStandin } from "@/test/daemon/useStandin";
import { parseBlocks, settledPieces } from "@/core/markdown/parse";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { ChatList } from "./ChatList";
import { ChatScreen } from "./ChatScreen";

// The seam through which a test sees what is drawn: markdown is parsed as it is drawn.
vi.mock("@/core/markdown/parse", async (original) => {
  const real = await original<typeof import("@/core/markdown/parse")>();
  return { ...real, parseBlocks: vi.fn(real.parseBlocks) };
});
const parsed = vi.mocked(parseBlocks);

resetStoreEachTest();
afterEach(cleanup);

describe("chat with the stand-in daemon", () => {
  const harness = useStandin();

  async function withChatModel() {
    harness.daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.4.0", hostname: "standin" });
    await act(() => useAppStore.getState().refresh());
    const chosen = useAppStore.getState().capabilities.find((c) => c.identifier === "qwen3:8b")!;
    act(() => useAppStore.getState().selectCapability("chat", chosen));
  }

  function type(text: string) {
    const field = screen.getByPlaceholderText("Message…");
    fireEvent.change(field, { target: { value: text } });
    fireEvent.keyDown(field, { key: "Enter" });
  }

  it("streams an answer with its figures, and Stop keeps the part already received", async () => {
    await withChatModel();
    render(<ChatScreen />);
    type("hello there");
    await screen.findByText("You said: hello there");
    expect(await screen.findByTestId("usage-line")).toHaveProperty("textContent", `${(1234).toLocaleString()} tokens · 41.3 tok/s · context 4% of 33k`);

    type("please stall");
    await screen.findByText(/^Working on it/);
    expect(screen.getByRole("button", { name: "Stop" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Stop" }));
    await screen.findByRole("button", { name: "Send" });
    const transcript = screen.getByTestId("chat-transcript");
    expect(within(transcript).getByText(/^Working on it/)).toBeTruthy();
    expect(within(transcript).getByText("You said: hello there")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
    const turns = useAppStore.getState().turns.map((t) => (t.kind === "turn" ? `${t.role}: ${t.content.trim()}` : t.name));
    expect(turns).toEqual(["user: hello there", "assistant: You said: hello there", "user: please stall", "assistant: Working on it"]);
  });

  it("shows a failure after the tokens without losing them, and a failed tool with its note", async () => {
    await withChatModel();
    render(<ChatScreen />);
    type("broken tool then fail");
    expect((await screen.findByRole("alert")).textContent).toBe("the model ran out of memory");
    expect(screen.getByText("used generate_image")).toBeTruthy();
    expect(screen.getByText("the image model is not loaded")).toBeTruthy();
    expect(screen.getByText(/^Working on it/)).toBeTruthy();
  });

  it("opens a long conversation at its last turns and draws earlier ones as the user scrolls up", () => {
    const turns = Array.from({ length: 25 }, (_, n) => [turn("user", `question ${n}`), turn("assistant", `answer ${n}`)]).flat();
    useAppStore.setState({ activeConversation: "long", turns });
    render(<ChatScreen />);
    const transcript = screen.getByTestId("chat-transcript");
    const drawn = () => [...transcript.querySelectorAll("[data-role]")].map((bubble) => bubble.textContent);
    expect(drawn()).toHaveLength(20);
    expect(drawn().at(-1)).toBe("answer 24");
    // The user has scrolled to the top of a tall list.
    Object.defineProperty(transcript, "scrollHeight", { value: 5_000 });
    Object.defineProperty(transcript, "clientHeight", { value: 500 });
    fireEvent.scroll(transcript);
    expect(drawn()).toHaveLength(40);
    fireEvent.scroll(transcript);
    expect(drawn()).toEqual(turns.map((t) => t.content));
  });

  it("follows a streaming answer while the transcript is at its end, and leaves it alone once the user scrolled up", () => {
    const run = newChatRun([turn("user", "first"), turn("assistant", "an answer")], "second", "c1");
    act(() => useAppStore.setState({ activeConversation: "c1", chatSession: run }));
    render(<ChatScreen />);
    const transcript = screen.getByTestId("chat-transcript");
    let height = 2_000;
    Object.defineProperty(transcript, "scrollHeight", { get: () => height });
    Object.defineProperty(transcript, "clientHeight", { value: 500 });
    const stream = (token: string) => {
      height += 100;
      applyChatEvent(run, "token", { token });
      act(() => useAppStore.setState({ sessionVersion: useAppStore.getState().sessionVersion + 1 }));
    };
    stream("one ");
    expect(transcript.scrollTop).toBe(height);
    // The user scrolls up to read: tokens keep arriving, the view stays where the user put it.
    transcript.scrollTop = 300;
    fireEvent.scroll(transcript);
    stream("two ");
    stream("three ");
    expect(transcript.scrollTop).toBe(300);
    // Back at the end, it follows again.
    transcript.scrollTop = height - 500;
    fireEvent.scroll(transcript);
    stream("four");
    expect(transcript.scrollTop).toBe(height);
  });

  it("draws only the open end of a streaming answer as tokens arrive, not its settled pieces or earlier turns", () => {
    const earlier = `An earlier **answer**\n\n${"- a point\n".repeat(300)}`;
    const run = newChatRun([turn("user", "first"), turn("assistant", earlier)], "second", "c1");
    act(() => useAppStore.setState({ activeConversation: "c1", chatSession: run }));
    render(<ChatScreen />);
    const section = (n: number) => `## Step ${n}\n${"some words of the answer\n".repeat(30)}\n\`\`\`\ncode ${n}\n\`\`\`\n`;
    const answer = Array.from({ length: 8 }, (_, n) => section(n)).join("");
    parsed.mockClear();
    let redraws = 0;
    for (let at = 0; at < answer.length; at += 40, redraws += 1) {
      applyChatEvent(run, "token", { token: answer.slice(at, at + 40) });
      act(() => useAppStore.setState({ sessionVersion: useAppStore.getState().sessionVersion + 1 }));
    }
    const bubbles = screen.getByTestId("chat-transcript").querySelectorAll("[data-role=assistant]");
    expect(bubbles[1]?.querySelectorAll("pre")).toHaveLength(8);
    const drawn = parsed.mock.calls.map(([text]) => text);
    // The earlier answer is not drawn again at all (it is one piece of its own or several).
    expect(drawn.filter((text) => text !== "" && earlier.includes(text))).toEqual([]);
    // Each settled piece of the new answer is drawn once; the open end once per redraw.
    const pieces = settledPieces(answer, 2_048);
    expect(pieces.length).toBeGreaterThan(2);
    for (const piece of pieces.slice(0, -1)) expect(drawn.filter((text) => text === piece)).toHaveLength(1);
    expect(drawn.length).toBeLessThanOrEqual(redraws + pieces.length);
  });

  it("offers the empty panel when no chat model serves and nothing is shown", () => {
    render(<ChatScreen />);
    expect(screen.getByTestId("empty-fleet-panel").textContent).toContain("No chat model is serving");
  });

  it("shows the daemon's reason when a rename is refused, and clears it on the next rename", async () => {
    await act(() => useAppStore.getState().refresh());
    harness.daemon.script({ method: "PATCH", path: /\/api\/conversations\//, times: 1, reply: { status: 400, body: '{"error":"title is too long"}', contentType: "application/json" } });
    render(<ChatList />);
    const rename = async (name: string) => {
      fireEvent.keyDown(screen.getAllByRole("button", { name: "More" })[0]!, { key: "Enter" });
      fireEvent.click(await screen.findByRole("menuitem", { name: /Rename/ }));
      const field = await screen.findByRole("textbox", { name: "Name" });
      expect(field).toHaveProperty("value", "A lighthouse at dusk");
      fireEvent.change(field, { target: { value: name } });
      fireEvent.keyDown(field, { key: "Enter" });
    };
    await rename("Lighthouse");
    expect((await screen.findByRole("alert")).textContent).toBe("Could not rename: title is too long");
    await rename("Lighthouse");
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
    await screen.findByText("Lighthouse");
  });
});
