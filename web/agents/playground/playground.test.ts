import { describe, expect, it } from "vitest";
import { decodeGatewayModel } from "@/core/records/gateway";
import { bodyShown, formatDuration, runningAnswer, timingText } from "./answer";
import { nextRedrawAt } from "./redrawPace";
import { modelShown, readBody, withKey } from "./body";
import { buildCurl } from "./curl";
import { chosenModel, endpointHeaders, endpointOf, exampleBody, offeredModels, playgroundEndpoints } from "./endpoints";
import { createStreamTextExtractor, extractStreamText } from "./extractStreamText";

const data = (value: unknown) => `data: ${JSON.stringify(value)}\n\n`;

describe("extractStreamText", () => {
  it.each([
    {
      name: "OpenAI chat with reasoning_content and [DONE]",
      events:
        data({ choices: [{ delta: { reasoning_content: "think " } }] }) +
        data({ choices: [{ delta: { content: "Hi" } }, { delta: { content: "!" } }] }) +
        "data: [DONE]\n\n",
      want: { text: "Hi!", thinking: "think " },
    },
    {
      name: "OpenAI chat with reasoning",
      events: data({ choices: [{ delta: { reasoning: "r" } }] }) + data({ choices: [{ delta: { content: "a" } }] }),
      want: { text: "a", thinking: "r" },
    },
    {
      name: "completions",
      events: data({ choices: [{ text: "def " }] }) + data({ choices: [{ text: "f():" }] }),
      want: { text: "def f():", thinking: "" },
    },
    {
      name: "responses",
      events:
        "event: response.reasoning_text.delta\n" +
        data({ type: "response.reasoning_text.delta", delta: "hm" }) +
        data({ type: "response.output_text.delta", delta: "Yes" }) +
        data({ type: "response.output_text.delta", delta: 3 }),
      want: { text: "Yes", thinking: "hm" },
    },
    {
      name: "Anthropic thinking then text",
      events:
        data({ type: "content_block_delta", delta: { type: "thinking_delta", thinking: "plan" } }) +
        data({ type: "content_block_delta", delta: { type: "text_delta", text: "Hello" } }) +
        data({ type: "content_block_delta", delta: "not an object" }) +
        data({ type: "message_stop" }),
      want: { text: "Hello", thinking: "plan" },
    },
    {
      name: "junk, blank data, other fields and CRLF",
      events: "data:\r\ndata: {broken\r\n: comment\r\nid: 3\r\ndata: [1,2]\r\ndata:null\r\n" + `data:${JSON.stringify({ choices: [{ delta: { content: "ok" } }] })}\r\n`,
      want: { text: "ok", thinking: "" },
    },
  ])("$name", ({ events, want }) => {
    expect(extractStreamText(events)).toEqual(want);
  });

  it("reads a stream pushed in pieces cut anywhere the same as whole, each piece once", () => {
    const events =
      data({ choices: [{ delta: { content: "Grüße " } }] }) +
      data({ type: "content_block_delta", delta: { type: "text_delta", text: "aus Köln" } });
    const whole = extractStreamText(events);
    for (let cut = 1; cut < events.length; cut += 7) {
      const extractor = createStreamTextExtractor();
      extractor.push(events.slice(0, cut));
      extractor.push(events.slice(cut));
      expect(extractor.finish()).toEqual(whole);
    }
  });

  it("reads a last line without a line feed only at the end", () => {
    const extractor = createStreamTextExtractor();
    expect(extractor.push(`data: ${JSON.stringify({ choices: [{ text: "x" }] })}`).text).toBe("");
    expect(extractor.finish().text).toBe("x");
  });
});

describe("readBody", () => {
  it.each([
    { text: "   \n", error: "the body is empty" },
    { text: "[1]", error: "the body must be a JSON object" },
    { text: "42", error: "the body must be a JSON object" },
    { text: "null", error: "the body must be a JSON object" },
  ])("$text gives $error", ({ text, error }) => expect(readBody(text)).toEqual({ ok: false, error }));

  it("gives the parser's own message for text that is not JSON, and the object otherwise", () => {
    const broken = readBody("{ model:");
    expect(broken.ok).toBe(false);
    if (!broken.ok) expect(broken.error).toMatch(/JSON|Unexpected|Expected/);
    expect(readBody('{"a":1}')).toEqual({ ok: true, value: { a: 1 } });
  });

  it("shows the body's model when it names a text, and rewrites one key as two-space JSON", () => {
    expect(modelShown(readBody('{"model":"x"}'), "y")).toBe("x");
    expect(modelShown(readBody('{"model":3}'), "y")).toBe("y");
    expect(withKey('{"model":"a","stream":true}', "stream", false)).toBe('{\n  "model": "a",\n  "stream": false\n}');
    expect(withKey("[", "stream", false)).toBe("[");
  });
});

describe("the endpoint table", () => {
  it("falls back to chat completions, and writes examples in the table's key order", () => {
    expect(endpointOf("nope").key).toBe("openai-chat");
    expect(Object.keys(JSON.parse(exampleBody(endpointOf("anthropic-messages"), "m")))).toEqual([
      "model",
      "max_tokens",
      "system",
      "messages",
      "stream",
    ]);
    expect(JSON.parse(exampleBody(endpointOf("openai-completions"), "")).model).toBe("computer/model");
    expect(exampleBody(endpointOf("openai-models"), "m")).toBe("");
  });

  it.each([
    { key: "openai-models", want: [] },
    { key: "openai-chat", want: ["Content-Type"] },
    { key: "anthropic-count-tokens", want: ["Content-Type", "anthropic-version"] },
  ])("$key sends $want", ({ key, want }) => {
    expect(endpointHeaders(endpointOf(key)).map((h) => h.name)).toEqual(want);
  });

  const models = [
    decodeGatewayModel({ name: "zeta", dialects: ["openai-chat"] }),
    decodeGatewayModel({ name: "alpha", dialects: ["openai-chat", "anthropic-messages"] }),
    decodeGatewayModel({ name: "mine", dialects: ["openai-chat"], thisDevice: true }),
    decodeGatewayModel({ name: "away", dialects: ["openai-chat"], online: false }),
    decodeGatewayModel({ name: "cold", dialects: ["openai-chat"], state: "stopped" }),
    decodeGatewayModel({ name: "embed", dialects: ["openai-embeddings"] }),
  ];
  it.each([
    { key: "openai-chat", want: ["mine", "alpha", "zeta"] },
    { key: "anthropic-messages", want: ["alpha"] },
    { key: "openai-models", want: ["mine", "alpha", "embed", "zeta"] },
    { key: "openai-responses", want: [] },
  ])("offers $want for $key", ({ key, want }) => {
    expect(offeredModels(models, endpointOf(key)).map((m) => m.name)).toEqual(want);
  });

  it("keeps the user's pick only while it is offered", () => {
    const offered = offeredModels(models, endpointOf("openai-chat"));
    expect(chosenModel("zeta", offered)).toBe("zeta");
    expect(chosenModel("embed", offered)).toBe("mine");
    expect(chosenModel("x", [])).toBe("");
  });
});

describe("buildCurl", () => {
  const chat = endpointOf("openai-chat");
  it.each([
    {
      name: "a streamed chat",
      endpoint: chat,
      body: '{"model":"m","stream":true}',
      want: `curl -N http://127.0.0.1:36121/v1/chat/completions \\\n  -H "Authorization: Bearer $TESSELYN_KEY" \\\n  -H "Content-Type: application/json" \\\n  -d '{"model":"m","stream":true}'`,
    },
    {
      name: "a chat with stream false",
      endpoint: chat,
      body: '{\n  "model": "m",\n  "stream": false\n}',
      want: `curl http://127.0.0.1:36121/v1/chat/completions \\\n  -H "Authorization: Bearer $TESSELYN_KEY" \\\n  -H "Content-Type: application/json" \\\n  -d '{"model":"m","stream":false}'`,
    },
    {
      name: "a quote in a text",
      endpoint: endpointOf("anthropic-messages"),
      body: `{"content":"it's"}`,
      want: `curl http://127.0.0.1:36121/v1/messages \\\n  -H "x-api-key: $TESSELYN_KEY" \\\n  -H "Content-Type: application/json" \\\n  -H "anthropic-version: 2023-06-01" \\\n  -d '{"content":"it'\\''s"}'`,
    },
    {
      name: "a body that does not parse",
      endpoint: endpointOf("openai-embeddings"),
      body: "{ half",
      want: `curl http://127.0.0.1:36121/v1/embeddings \\\n  -H "Authorization: Bearer $TESSELYN_KEY" \\\n  -H "Content-Type: application/json" \\\n  -d '{ half'`,
    },
    {
      name: "the model list",
      endpoint: endpointOf("openai-models"),
      body: '{"stream":true}',
      want: `curl http://127.0.0.1:36121/v1/models \\\n  -H "Authorization: Bearer $TESSELYN_KEY"`,
    },
  ])("$name", ({ endpoint, body, want }) => expect(buildCurl(endpoint, body)).toBe(want));

  it("never carries -N for the embeddings example", () => {
    const embeddings = endpointOf("openai-embeddings");
    expect(embeddings.streams).toBe(false);
    expect(buildCurl(embeddings, exampleBody(embeddings, "m"))).not.toContain("-N");
  });

  it("every endpoint of the table is in it once", () => {
    expect(new Set(playgroundEndpoints.map((e) => e.key)).size).toBe(7);
  });
});

describe("the answer's timing line", () => {
  it.each([
    [999.4, "999 ms"],
    [1_000, "1.00 s"],
    [12_345, "12.35 s"],
  ])("%d ms reads %s", (ms, text) => expect(formatDuration(ms)).toBe(text));

  it("joins first byte, total, size and stopped", () => {
    const answer = { ...runningAnswer(), streamed: true, firstByteMilliseconds: 12, totalMilliseconds: 2_500, bytes: 1234, state: "stopped" as const };
    expect(timingText(answer)).toBe(`first byte 12 ms · 2.50 s · ${(1234).toLocaleString()} bytes · stopped`);
    expect(timingText({ ...answer, streamed: false, state: "done", bytes: 0 })).toBe("2.50 s");
  });

  it.each([
    { body: '{"a":1}', streamed: false, state: "done", shown: '{\n  "a": 1\n}' },
    { body: '{"a":1}', streamed: false, state: "failed", shown: '{\n  "a": 1\n}' },
    { body: '{"a":1}', streamed: false, state: "running", shown: '{"a":1}' },
    { body: '{"a":1}', streamed: true, state: "done", shown: '{"a":1}' },
    { body: "plain", streamed: false, state: "done", shown: "plain" },
  ] as const)("a $state body $body (streamed: $streamed) shows as $shown", ({ shown, ...answer }) => {
    expect(bodyShown(answer)).toBe(shown);
  });

  it.each([
    { cost: 0, wait: 100 },
    { cost: 8, wait: 100 },
    { cost: 30, wait: 300 },
    { cost: 100, wait: 1_000 },
    { cost: 5_000, wait: 1_000 },
  ])("a redraw that took $cost ms waits $wait ms before the next", ({ cost, wait }) => {
    expect(nextRedrawAt(2_000, cost)).toBe(2_000 + wait);
  });
});
