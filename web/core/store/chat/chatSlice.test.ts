import { describe, expect, it } from "vitest";
import { decodeConversationMessage } from "@/core/records/conversations";
import { CAPABILITY_KIND_CHAT, decodeCapability, decodeFleetNode } from "@/core/records/status";
import { historyToEntries } from "./chatEntries";
import { testStore, until } from "@/test/store/storeTesting";
import { holdRequest } from "@/test/daemon/heldRequest";
import { useStandin } from "@/test/daemon/useStandin";

const harness = useStandin();
const event = (name: string, data: unknown) => `event: ${name}\ndata: ${JSON.stringify(data)}\n\n`;
const gemma = decodeCapability({ node: "studio", identifier: "gemma3:27b", kind: CAPABILITY_KIND_CHAT });
const studio = decodeFleetNode({ hostname: "studio", overlayAddress: "100.64.0.2" });

function chatStore() {
  const made = testStore();
  made.store.setState({ nodes: [studio], selectedCapability: gemma });
  return made;
}

const streamChat = (chunks: string[], finish: "end" | "cut" | "hang" = "end", chunkDelayMs = 0) =>
  harness.daemon.script({ method: "POST", path: "/api/chat", reply: { stream: chunks, finish, chunkDelayMs } });

const chatBody = () => harness.daemon.log.find((entry) => entry.path === "/api/chat")!.body;

describe("sending a chat message", () => {
  it("tokens, a tool call and more tokens land as user, assistant, tool and assistant lines", async () => {
    const { store } = chatStore();
    streamChat([
      event("conversation", { conversationIdentifier: "c-new" }),
      event("token", { token: "Let me " }),
      event("token", { token: "look." }),
      event("toolCall", { identifier: "t1", name: "list_nodes", arguments: "{}" }),
      event("toolResult", { identifier: "t1", name: "list_nodes", text: "3 nodes", isError: false }),
      event("token", { token: "Three devices." }),
      event("usage", { promptTokens: 12, completionTokens: 5, totalTokens: 17, tokensPerSecond: 41.5, contextTokens: "many" }),
    ]);
    await store.getState().send("how many devices?");
    const state = store.getState();
    expect(state.turns).toEqual([
      { kind: "turn", role: "user", content: "how many devices?" },
      { kind: "turn", role: "assistant", content: "Let me look." },
      { kind: "tool", identifier: "t1", name: "list_nodes", finished: true, isError: false, note: "", artifacts: [] },
      { kind: "turn", role: "assistant", content: "Three devices." },
    ]);
    expect(state).toMatchObject({ activeConversation: "c-new", chatSession: null, chatError: null });
    expect(state.chatUsage).toEqual({ promptTokens: 12, completionTokens: 5, totalTokens: 17, tokensPerSecond: 41.5 });
    // The answer was announced as it started and as it ended, at least.
    expect(state.sessionVersion).toBeGreaterThanOrEqual(2);
    expect(chatBody()).toBe(
      '{"node":"studio","nodeAddress":"100.64.0.2","capability":"gemma3:27b","conversationIdentifier":"","message":"how many devices?","tools":true}',
    );
  });

  it("a model of the gateway's directory is sent as runtime and model", async () => {
    const { store } = chatStore();
    store.setState({ selectedCapability: { ...gemma, identifier: "ollama/gemma", runtime: "ollama", model: "gemma3:27b" } });
    streamChat([]);
    await store.getState().send("hi");
    expect(JSON.parse(chatBody())).toMatchObject({ runtime: "ollama", capability: "gemma3:27b" });
  });

  it("a tool result without an earlier call adds a finished tool line of its own", async () => {
    const { store } = chatStore();
    streamChat([event("toolResult", { identifier: "t9", name: "render", text: "no GPU", isError: true, artifacts: [{ fileName: "a.png" }] })]);
    await store.getState().send("draw");
    expect(store.getState().turns[1]).toMatchObject({ kind: "tool", name: "render", finished: true, isError: true, note: "no GPU" });
  });

  it.each([
    ["nothing is selected", () => ({ selectedCapability: null })],
    ["an answer is already streaming", () => ({ chatSession: {} as never })],
  ])("sending does nothing when %s", async (_why, state) => {
    const { store } = chatStore();
    store.setState(state());
    await store.getState().send("hello");
    expect(harness.daemon.log).toEqual([]);
    expect(store.getState().turns).toEqual([]);
  });

  it("a model on a device without an overlay address is not asked", async () => {
    const { store } = chatStore();
    store.setState({ nodes: [{ ...studio, overlayAddress: "" }] });
    await store.getState().send("hello");
    expect(store.getState().chatError).toBe("studio is not reachable on the overlay right now");
    expect(harness.daemon.log).toEqual([]);
  });

  it("a cancelled answer keeps the text so far and adds no error", async () => {
    const { store } = chatStore();
    streamChat([event("token", { token: "Partial" })], "hang");
    const sending = store.getState().send("tell me");
    await until(() => store.getState().chatSession?.streaming === "Partial", "the first token");
    store.getState().cancelChat();
    await sending;
    expect(store.getState().turns.at(-1)).toEqual({ kind: "turn", role: "assistant", content: "Partial" });
    expect(store.getState().chatError).toBeNull();
  });

  it("tokens that arrive together are announced once, after the last of them", async () => {
    const { store } = chatStore();
    const tokens = Array.from({ length: 50 }, (_, n) => `t${n} `);
    streamChat([tokens.map((token) => event("token", { token })).join("")], "hang");
    // What the run held at each announcement.
    const announced: (string | null)[] = [];
    const stop = store.subscribe((state, previous) => {
      if (state.sessionVersion !== previous.sessionVersion) announced.push(state.chatSession?.streaming ?? null);
    });
    const sending = store.getState().send("count");
    await until(() => announced.at(-1) === tokens.join(""), "the announcement of the last token");
    // The start, then one announcement per read of the stream (the 50 tokens come in one or two).
    expect(announced[0]).toBe("");
    expect(announced.length).toBeLessThanOrEqual(3);
    store.getState().cancelChat();
    await sending;
    stop();
  });

  it("a stream that breaks after a failed event shows the stream's error", async () => {
    const { store } = chatStore();
    streamChat([event("failed", { reason: "model crashed" })], "cut");
    await store.getState().send("hi");
    expect(store.getState().chatError).not.toBeNull();
    expect(store.getState().chatError).not.toBe("model crashed");
  });

  it("a refused chat shows the daemon's words", async () => {
    const { store } = chatStore();
    harness.daemon.script({ method: "POST", path: "/api/chat", reply: { status: 502, body: '{"error":"studio is busy"}' } });
    await store.getState().send("hi");
    expect(store.getState().chatError).toBe("studio is busy");
    expect(store.getState().turns).toEqual([{ kind: "turn", role: "user", content: "hi" }]);
  });

  it("an answer that ends while another conversation is shown lands only in its own run", async () => {
    const { store } = chatStore();
    streamChat([event("conversation", { conversationIdentifier: "c-new" }), event("token", { token: "late answer" })], "end", 80);
    const sending = store.getState().send("question");
    await store.getState().openConversation("conv-1");
    await sending;
    const state = store.getState();
    expect(state.activeConversation).toBe("conv-1");
    expect(state.turns.some((entry) => entry.kind === "turn" && entry.content === "late answer")).toBe(false);
  });
});

describe("conversations", () => {
  it("the conversation opened last is shown, even when an earlier one's history arrives later", async () => {
    const { store } = chatStore();
    const [first, second] = harness.daemon.state.fixtures.conversations.map((c) => c.summary.Identifier);
    const held = holdRequest(harness.daemon, "GET", `/api/conversations/${first}`);
    const slow = store.getState().openConversation(first!);
    await held.arrived();
    await store.getState().openConversation(second!);
    held.release();
    await slow;
    expect(store.getState()).toMatchObject({ activeConversation: second, screen: "chat" });
  });

  it("a history that cannot be read opens empty without an error", async () => {
    const { store } = chatStore();
    store.setState({ chatError: "old" });
    await store.getState().openConversation("no-such-conversation");
    expect(store.getState()).toMatchObject({ activeConversation: "no-such-conversation", turns: [], chatError: null });
  });

  it("deleting the shown conversation empties the chat and its figures; deleting another leaves it", async () => {
    const { store } = chatStore();
    const ids = harness.daemon.state.fixtures.conversations.map((c) => c.summary.Identifier);
    await store.getState().refresh();
    await store.getState().openConversation(ids[0]!);
    store.setState({ chatUsage: { promptTokens: 1, completionTokens: 1, totalTokens: 2 } });
    await store.getState().deleteConversation(ids[1]!);
    expect(store.getState().activeConversation).toBe(ids[0]);
    expect(store.getState().chatUsage).not.toBeNull();
    await store.getState().deleteConversation(ids[0]!);
    expect(store.getState()).toMatchObject({ activeConversation: null, turns: [], chatUsage: null });
    expect(store.getState().conversations.map((c) => c.Identifier)).not.toContain(ids[0]);
  });

  it("a refused delete reaches the caller and changes nothing", async () => {
    const { store } = chatStore();
    store.setState({ activeConversation: "gone" });
    await expect(store.getState().deleteConversation("gone")).rejects.toThrow(/404/);
    expect(store.getState().activeConversation).toBe("gone");
  });

  it("a new conversation clears the chat and shows the chat screen", () => {
    const { store } = chatStore();
    store.setState({ activeConversation: "c", turns: [{ kind: "turn", role: "user", content: "x" }], chatError: "e" });
    store.getState().newConversation();
    expect(store.getState()).toMatchObject({ activeConversation: null, turns: [], chatError: null, screen: "chat" });
  });
});

describe("stored history", () => {
  const message = (fields: Record<string, string>) => decodeConversationMessage(fields);
  it("turns stored messages into lines, naming unknown tools", () => {
    const entries = historyToEntries([
      message({ Role: "user", Content: "draw a cat" }),
      message({ Role: "assistant", Content: "On it.", ToolCallsJson: '[{"identifier":"t1","name":"render","arguments_json":"{}"}]' }),
      message({ Role: "tool", ToolCallIdentifier: "t1", Content: '{"text":"out of memory","isError":true}' }),
      message({ Role: "tool", ToolCallIdentifier: "t2", Content: "not json" }),
      message({ Role: "assistant", Content: "   ", ToolCallsJson: "{broken" }),
    ]);
    expect(entries).toEqual([
      { kind: "turn", role: "user", content: "draw a cat" },
      { kind: "turn", role: "assistant", content: "On it." },
      { kind: "tool", identifier: "t1", name: "render", finished: true, isError: true, note: "out of memory", artifacts: [] },
      { kind: "tool", identifier: "t2", name: "a fleet tool", finished: true, isError: false, note: "", artifacts: [] },
    ]);
  });
});
