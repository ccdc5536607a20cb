import { describe } from "vitest";
import { runDecoderCases } from "./caseTable";
import {
  decodeArtifact,
  decodeConversationMessage,
  decodeConversationSummary,
  decodeStoredGenerations,
  decodeToolCall,
  decodeToolResult,
  storedToolCalls,
  storedToolResult,
} from "./conversations";

const message = (fields: Record<string, unknown>) => decodeConversationMessage(fields);

describe("conversation and artifact records", () => {
  runDecoderCases([
    {
      name: "a conversation summary with capitalised keys",
      decode: decodeConversationSummary,
      input: { Identifier: "c1", Node: "studio", Capability: "gemma", MessageCount: 4, StartedAt: "t", Title: "Trip", Preview: "Three days" },
      expected: { Identifier: "c1", Node: "studio", Capability: "gemma", MessageCount: 4, StartedAt: "t", Title: "Trip", Preview: "Three days" },
      whole: true,
    },
    {
      name: "a conversation summary with lower-case keys reads none of them",
      decode: decodeConversationSummary,
      input: { identifier: "c1", title: "Trip", MessageCount: Number.NaN },
      expected: { Identifier: "", Node: "", Capability: "", MessageCount: 0, StartedAt: "", Title: "", Preview: "" },
      whole: true,
    },
    {
      name: "a stored message of wrong types",
      decode: decodeConversationMessage,
      input: { Role: "assistant", Content: ["x"], ToolCallsJson: { a: 1 } },
      expected: { Role: "assistant", Content: "", ToolCallsJson: "", ToolCallIdentifier: "" },
      whole: true,
    },
    {
      name: "the tool calls of a stored message",
      decode: (value) => ({ calls: storedToolCalls(message(value as Record<string, unknown>)) }),
      input: { ToolCallsJson: '[{"identifier":"call-1","name":"search","arguments_json":"{}"}, 7]' },
      expected: {
        calls: [
          { identifier: "call-1", name: "search", arguments_json: "{}" },
        ],
      },
      whole: true,
    },
    {
      name: "unparsable tool calls give none",
      decode: (value) => ({ calls: storedToolCalls(message(value as Record<string, unknown>)) }),
      input: { ToolCallsJson: "[{broken" },
      expected: { calls: [] },
      whole: true,
    },
    {
      name: "a tool message whose content is not JSON gives a result of defaults",
      decode: (value) => storedToolResult(message(value as Record<string, unknown>)),
      input: { Role: "tool", Content: "plain words" },
      expected: { identifier: "", name: "", text: "", artifacts: [], isError: false },
      whole: true,
    },
    {
      name: "a tool result without artifacts and with isError as a text",
      decode: decodeToolResult,
      input: { identifier: "call-1", name: "image", text: "done", isError: "true" },
      expected: { identifier: "call-1", name: "image", text: "done", artifacts: [], isError: false },
      whole: true,
    },
    {
      name: "a tool result with an artifact",
      decode: decodeToolResult,
      input: { isError: true, artifacts: [{ index: 0, mediaType: "image/png", fileName: "a.png", sizeBytes: 10, url: "/api/artifacts/g/a.png" }] },
      expected: { isError: true, artifacts: [{ index: 0, mediaType: "image/png", fileName: "a.png", sizeBytes: 10, url: "/api/artifacts/g/a.png" }] },
    },
    {
      name: "an artifact with non-finite numbers",
      decode: decodeArtifact,
      input: { index: Number.NEGATIVE_INFINITY, sizeBytes: "10", url: 5 },
      expected: { index: 0, mediaType: "", fileName: "", sizeBytes: 0, url: "" },
      whole: true,
    },
    { name: "a tool call event", decode: decodeToolCall, input: { identifier: "c", name: "n", arguments: { q: 1 } }, expected: { identifier: "c", name: "n", arguments: "" }, whole: true },
    {
      name: "stored generations",
      decode: decodeStoredGenerations,
      input: { directory: "/gen", generations: [{ identifier: "g1", modifiedUnix: 1.5e9, files: [{ fileName: "a.mp3", mediaType: "audio/mpeg" }, null] }] },
      expected: {
        directory: "/gen",
        generations: [
          {
            identifier: "g1",
            modifiedUnix: 1.5e9,
            files: [
              { fileName: "a.mp3", sizeBytes: 0, mediaType: "audio/mpeg", url: "" },
            ],
          },
        ],
      },
      whole: true,
    },
  ]);
});
