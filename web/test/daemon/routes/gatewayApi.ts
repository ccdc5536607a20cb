// The model gateway under /v1 in both API styles, streamed and plain. It answers with a short
// canned reply from any model the directory lists as serving the request's dialect, and refuses
// others as the gateway does; Anthropic-style calls must name the API version.
import { bodyJson, json, type Reply, type RouteContext, type RouteTable } from "../route";
import { openSse, type SseStream } from "../sse";

export const REPLY_WORDS = ["Hello!", " Bonjour!", " Hola!"];
export const REPLY_THINKING = "Three greetings, one per line.";
/** Pause between two streamed events, so that a test can see a stream arrive. */
const EVENT_GAP_MS = 20;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function refusedModel(context: RouteContext, dialect: string): Reply | null {
  const model = bodyJson(context).model;
  const served = context.daemon.state.fixtures.directory.models.some(
    (m) => m.name === model && m.state === "serving" && m.dialects.includes(dialect),
  );
  if (served) return null;
  return json({ error: { type: "not_found_error", message: `no device serves ${String(model)} through ${dialect}` } }, 404);
}

function needsVersion(context: RouteContext): Reply | null {
  return context.request.headers["anthropic-version"]
    ? null
    : json({ type: "error", error: { type: "invalid_request_error", message: "anthropic-version header is required" } }, 400);
}

async function streamEvents(context: RouteContext, events: { name?: string; data: unknown }[], done: boolean) {
  const stream: SseStream = openSse(context.response, context.daemon.corsHeaders);
  for (const event of events) {
    if (stream.closed) return;
    if (event.name) stream.raw(`event: ${event.name}\n`);
    stream.data(event.data);
    await sleep(EVENT_GAP_MS);
  }
  if (done) stream.raw("data: [DONE]\n\n");
  stream.end();
}

const model = (context: RouteContext) => String(bodyJson(context).model);
const streams = (context: RouteContext) => bodyJson(context).stream === true;
const reply = REPLY_WORDS.join("");

type Handler = (context: RouteContext) => Reply | void | Promise<Reply | void>;

/** Checks the model (and the version for Anthropic calls), then answers plain or streamed. */
function gatewayCall(dialect: string, plain: (context: RouteContext) => unknown, streamed?: Handler): Handler {
  return (context) => {
    const refused = (dialect === "anthropic-messages" ? needsVersion(context) : null) ?? refusedModel(context, dialect);
    if (refused) return refused;
    return streamed && streams(context) ? streamed(context) : json(plain(context));
  };
}

export const gatewayApiRoutes: RouteTable = [
  {
    method: "GET",
    path: "/v1/models",
    handle: ({ daemon }) =>
      json({
        object: "list",
        data: daemon.state.fixtures.directory.models
          .filter((m) => m.state === "serving")
          .map((m) => ({ id: m.name, object: "model", owned_by: m.computer })),
      }),
  },
  {
    method: "POST",
    path: "/v1/chat/completions",
    handle: gatewayCall(
      "openai-chat",
      (c) => ({ object: "chat.completion", model: model(c), choices: [{ index: 0, message: { role: "assistant", content: reply }, finish_reason: "stop" }] }),
      (c) =>
        streamEvents(
          c,
          [
            { data: { object: "chat.completion.chunk", choices: [{ index: 0, delta: { reasoning_content: REPLY_THINKING } }] } },
            ...REPLY_WORDS.map((word) => ({ data: { object: "chat.completion.chunk", choices: [{ index: 0, delta: { content: word } }] } })),
          ],
          true,
        ),
    ),
  },
  {
    method: "POST",
    path: "/v1/completions",
    handle: gatewayCall(
      "openai-completions",
      (c) => ({ object: "text_completion", model: model(c), choices: [{ index: 0, text: reply }] }),
      (c) => streamEvents(c, REPLY_WORDS.map((word) => ({ data: { object: "text_completion", choices: [{ index: 0, text: word }] } })), true),
    ),
  },
  {
    method: "POST",
    path: "/v1/responses",
    handle: gatewayCall(
      "openai-responses",
      (c) => ({ object: "response", model: model(c), output: [{ type: "message", content: [{ type: "output_text", text: reply }] }] }),
      (c) =>
        streamEvents(
          c,
          [
            { name: "response.reasoning_text.delta", data: { type: "response.reasoning_text.delta", delta: REPLY_THINKING } },
            ...REPLY_WORDS.map((word) => ({ name: "response.output_text.delta", data: { type: "response.output_text.delta", delta: word } })),
            { name: "response.completed", data: { type: "response.completed" } },
          ],
          false,
        ),
    ),
  },
  {
    method: "POST",
    path: "/v1/embeddings",
    handle: gatewayCall("openai-embeddings", (c) => ({ object: "list", model: model(c), data: [{ index: 0, embedding: [0.1, -0.2, 0.3] }] })),
  },
  {
    method: "POST",
    path: "/v1/messages",
    handle: gatewayCall(
      "anthropic-messages",
      (c) => ({ type: "message", role: "assistant", model: model(c), content: [{ type: "text", text: reply }], stop_reason: "end_turn" }),
      (c) =>
        streamEvents(
          c,
          [
            { name: "message_start", data: { type: "message_start", message: { model: model(c) } } },
            { name: "content_block_delta", data: { type: "content_block_delta", index: 0, delta: { type: "thinking_delta", thinking: REPLY_THINKING } } },
            ...REPLY_WORDS.map((word) => ({ name: "content_block_delta", data: { type: "content_block_delta", index: 1, delta: { type: "text_delta", text: word } } })),
            { name: "message_stop", data: { type: "message_stop" } },
          ],
          false,
        ),
    ),
  },
  {
    method: "POST",
    path: "/v1/messages/count_tokens",
    handle: (context) => needsVersion(context) ?? refusedModel(context, "anthropic-messages") ?? json({ input_tokens: 14 }),
  },
];
