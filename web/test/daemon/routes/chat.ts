// The streamed chat: answers are played from what the message asks for, so tests can drive
// tokens, tool calls with files, usage figures, failures and stalls through the page itself.
//   "pictures" / "four pictures"  a tool that returns five (or four) PNG frames
//   "broken tool"                 a tool that fails
//   "fail"                        a few tokens, then "failed"
//   "stall"                       a few tokens, then nothing until the page hangs up
//   "noise"                       unknown events and a line of broken JSON between the tokens
import type { Artifact, ConversationMessage } from "@/core/records/conversations";
import { asString } from "@/core/records/decode";
import { bodyJson, json, type RouteTable } from "../route";
import { openSse, type SseStream } from "../sse";
import type { Standin } from "../server";

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
let conversationCount = 0;

async function tokens(stream: SseStream, text: string, pauseMs = 15): Promise<void> {
  for (const piece of text.split(/(?<= )/)) {
    if (stream.closed) return;
    stream.event("token", { token: piece });
    await pause(pauseMs);
  }
}

/** Stores the frames as a generation, as the daemon does, so their addresses answer. */
export function storeFrames(daemon: Standin, conversation: string, count: number): Artifact[] {
  const identifier = `${conversation}-${Date.now()}`;
  const files = Array.from({ length: count }, (_, i) => ({
    fileName: `frame-${i}.png`,
    sizeBytes: 4_096,
    mediaType: "image/png",
    url: `/api/artifacts/${encodeURIComponent(identifier)}/frame-${i}.png`,
  }));
  daemon.state.fixtures.generations.generations.unshift({ identifier, modifiedUnix: Math.floor(Date.now() / 1000), files });
  // Sent last frame first: the page orders them by their place.
  return files.map((file, index) => ({ index, ...file })).reverse();
}

async function answer(daemon: Standin, stream: SseStream, conversation: string, message: string): Promise<ConversationMessage[]> {
  const stored: ConversationMessage[] = [];
  const store = (Role: string, Content: string, ToolCallsJson = "", ToolCallIdentifier = "") =>
    stored.push({ Role, Content, ToolCallsJson, ToolCallIdentifier });
  const pictures = /four pictures/.test(message) ? 4 : /pictures/.test(message) ? 5 : 0;
  if (pictures > 0 || /broken tool/.test(message)) {
    await tokens(stream, "Let me draw that. ");
    const call = { identifier: "call-1", name: "generate_image", arguments: '{"prompt":"frames"}' };
    stream.event("toolCall", call);
    await pause(30);
    const result =
      pictures > 0
        ? { identifier: "call-1", name: "generate_image", text: "done", isError: false, artifacts: storeFrames(daemon, `chat-${conversation}`, pictures) }
        : { identifier: "call-1", name: "generate_image", text: "the image model is not loaded", isError: true, artifacts: [] };
    stream.event("toolResult", result);
    store("assistant", "Let me draw that.", JSON.stringify([{ identifier: "call-1", name: call.name, arguments_json: call.arguments }]));
    store("tool", JSON.stringify(result), "", "call-1");
  }
  if (/noise/.test(message)) {
    stream.event("heartbeat", { at: 1 });
    stream.raw("event: token\ndata: {broken\n\n");
  }
  const { text, pauseMs } = daemon.state.fixtures.chatAnswer;
  const reply = text ?? `You said: ${message}`;
  await tokens(stream, /fail|stall/.test(message) ? "Working on it " : reply, pauseMs);
  if (/stall/.test(message)) {
    while (!stream.closed) await pause(50);
    return stored;
  }
  if (/fail/.test(message)) {
    stream.event("failed", { reason: "the model ran out of memory" });
    return stored;
  }
  store("assistant", reply);
  stream.event("usage", { promptTokens: 1200, completionTokens: 34, totalTokens: 1234, contextTokens: 32_768, tokensPerSecond: 41.26 });
  return stored;
}

export const chatRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/chat",
    handle: async (context) => {
      const { daemon } = context;
      const body = bodyJson(context);
      const node = asString(body.node);
      const capability = asString(body.capability);
      if (node === "" || asString(body.nodeAddress) === "") return json({ error: "node and nodeAddress are required" }, 400);
      if (capability === "") return json({ error: "capability is required" }, 400);
      const message = asString(body.message);
      const conversations = daemon.state.fixtures.conversations;
      let id = asString(body.conversationIdentifier);
      let found = conversations.find((c) => c.summary.Identifier === id);
      if (id !== "" && !found) return json({ error: `no conversation ${id}` }, 404);
      const stream = openSse(context.response, daemon.corsHeaders);
      if (!found) {
        id = `chat-${++conversationCount}`;
        found = {
          summary: { Identifier: id, Node: node, Capability: capability, MessageCount: 0, StartedAt: new Date().toISOString(), Title: "", Preview: message.slice(0, 60) },
          messages: [],
        };
        conversations.unshift(found);
      }
      stream.event("conversation", { conversationIdentifier: id });
      found.messages.push({ Role: "user", Content: message, ToolCallsJson: "", ToolCallIdentifier: "" });
      found.messages.push(...(await answer(daemon, stream, id, message)));
      found.summary = { ...found.summary, MessageCount: found.messages.length };
      stream.end();
    },
  },
];
