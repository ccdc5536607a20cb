// Stored conversations, their messages and tool calls, and the files that generations produced.
// Conversation records keep the daemon's capitalised keys.

import { asBoolean, asList, asNumber, asObject, asString, parseJsonText } from "./decode";

export interface ConversationSummary {
  Identifier: string;
  Node: string;
  Capability: string;
  MessageCount: number;
  StartedAt: string;
  Title: string;
  Preview: string;
}

export function decodeConversationSummary(value: unknown): ConversationSummary {
  const o = asObject(value);
  return {
    Identifier: asString(o.Identifier),
    Node: asString(o.Node),
    Capability: asString(o.Capability),
    MessageCount: asNumber(o.MessageCount),
    StartedAt: asString(o.StartedAt),
    Title: asString(o.Title),
    Preview: asString(o.Preview),
  };
}

export interface ConversationMessage {
  Role: string;
  Content: string;
  ToolCallsJson: string;
  ToolCallIdentifier: string;
}

export function decodeConversationMessage(value: unknown): ConversationMessage {
  const o = asObject(value);
  return {
    Role: asString(o.Role),
    Content: asString(o.Content),
    ToolCallsJson: asString(o.ToolCallsJson),
    ToolCallIdentifier: asString(o.ToolCallIdentifier),
  };
}

export interface StoredToolCall {
  identifier: string;
  name: string;
  arguments_json: string;
}

export function decodeStoredToolCall(value: unknown): StoredToolCall {
  const o = asObject(value);
  return { identifier: asString(o.identifier), name: asString(o.name), arguments_json: asString(o.arguments_json) };
}

/** The tool calls of an assistant message; text that is not a JSON list gives none. */
export function storedToolCalls(message: ConversationMessage): StoredToolCall[] {
  return asList(parseJsonText(message.ToolCallsJson), decodeStoredToolCall);
}

export interface ToolCall {
  identifier: string;
  name: string;
  arguments: string;
}

export function decodeToolCall(value: unknown): ToolCall {
  const o = asObject(value);
  return { identifier: asString(o.identifier), name: asString(o.name), arguments: asString(o.arguments) };
}

export interface Artifact {
  index: number;
  mediaType: string;
  fileName: string;
  sizeBytes: number;
  /** A path on this device's daemon, fetched with the bearer token. */
  url: string;
}

export function decodeArtifact(value: unknown): Artifact {
  const o = asObject(value);
  return {
    index: asNumber(o.index),
    mediaType: asString(o.mediaType),
    fileName: asString(o.fileName),
    sizeBytes: asNumber(o.sizeBytes),
    url: asString(o.url),
  };
}

export interface ToolResult {
  identifier: string;
  name: string;
  text: string;
  artifacts: Artifact[];
  isError: boolean;
}

export function decodeToolResult(value: unknown): ToolResult {
  const o = asObject(value);
  return {
    identifier: asString(o.identifier),
    name: asString(o.name),
    text: asString(o.text),
    artifacts: asList(o.artifacts, decodeArtifact),
    isError: asBoolean(o.isError),
  };
}

/** The result that a stored tool message carries as JSON text; unparsable text gives a result of defaults. */
export function storedToolResult(message: ConversationMessage): ToolResult {
  return decodeToolResult(parseJsonText(message.Content));
}

export interface StoredFile {
  fileName: string;
  sizeBytes: number;
  mediaType: string;
  url: string;
}

export function decodeStoredFile(value: unknown): StoredFile {
  const o = asObject(value);
  return {
    fileName: asString(o.fileName),
    sizeBytes: asNumber(o.sizeBytes),
    mediaType: asString(o.mediaType),
    url: asString(o.url),
  };
}

export interface StoredGeneration {
  identifier: string;
  /** Seconds since 1970. */
  modifiedUnix: number;
  files: StoredFile[];
}

export function decodeStoredGeneration(value: unknown): StoredGeneration {
  const o = asObject(value);
  return {
    identifier: asString(o.identifier),
    modifiedUnix: asNumber(o.modifiedUnix),
    files: asList(o.files, decodeStoredFile),
  };
}

export interface StoredGenerations {
  directory: string;
  generations: StoredGeneration[];
}

export function decodeStoredGenerations(value: unknown): StoredGenerations {
  const o = asObject(value);
  return { directory: asString(o.directory), generations: asList(o.generations, decodeStoredGeneration) };
}
