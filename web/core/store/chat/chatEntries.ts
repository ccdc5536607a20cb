// The lines of a chat transcript, the figures of one answer, and how a stored conversation turns
// into transcript lines.

import { asObject } from "@/core/records/decode";
import {
  storedToolCalls,
  storedToolResult,
  type Artifact,
  type ConversationMessage,
} from "@/core/records/conversations";

export interface TurnEntry {
  kind: "turn";
  role: string;
  content: string;
}

export interface ToolEntry {
  kind: "tool";
  identifier: string;
  name: string;
  finished: boolean;
  isError: boolean;
  /** The error text of a failed tool. */
  note: string;
  artifacts: Artifact[];
}

export type ChatEntry = TurnEntry | ToolEntry;

export interface ChatUsage {
  promptTokens: number;
  completionTokens: number;
  totalTokens: number;
  contextTokens?: number;
  tokensPerSecond?: number;
  promptTokensPerSecond?: number;
}

export const turn = (role: string, content: string): TurnEntry => ({ kind: "turn", role, content });

export const toolEntry = (identifier: string, name: string): ToolEntry => ({
  kind: "tool",
  identifier,
  name,
  finished: false,
  isError: false,
  note: "",
  artifacts: [],
});

const finite = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;

export function decodeChatUsage(value: unknown): ChatUsage {
  const o = asObject(value);
  const usage: ChatUsage = {
    promptTokens: finite(o.promptTokens) ?? 0,
    completionTokens: finite(o.completionTokens) ?? 0,
    totalTokens: finite(o.totalTokens) ?? 0,
  };
  for (const key of ["contextTokens", "tokensPerSecond", "promptTokensPerSecond"] as const) {
    const figure = finite(o[key]);
    if (figure !== undefined) usage[key] = figure;
  }
  return usage;
}

/** Names a tool whose call was not stored. */
export const UNKNOWN_TOOL = "a fleet tool";

export function historyToEntries(messages: readonly ConversationMessage[]): ChatEntry[] {
  const toolNames = new Map<string, string>();
  const entries: ChatEntry[] = [];
  for (const message of messages) {
    for (const call of storedToolCalls(message)) toolNames.set(call.identifier, call.name);
    if (message.Role === "tool") {
      const result = storedToolResult(message);
      entries.push({
        ...toolEntry(message.ToolCallIdentifier, toolNames.get(message.ToolCallIdentifier) ?? UNKNOWN_TOOL),
        finished: true,
        isError: result.isError,
        note: result.isError ? result.text : "",
        artifacts: result.artifacts,
      });
    } else if (message.Content.trim() !== "") {
      entries.push(turn(message.Role, message.Content));
    }
  }
  return entries;
}
