// One streaming chat answer. The run is mutated in place as its events arrive (views follow it
// through the store's `sessionVersion`); only when it ends are its lines copied into the store.

import { asObject, asString } from "@/core/records/decode";
import { decodeToolCall, decodeToolResult } from "@/core/records/conversations";
import { decodeChatUsage, toolEntry, turn, type ChatEntry, type ChatUsage, type ToolEntry } from "./chatEntries";

export interface ChatRun {
  /** Null for a new conversation until the daemon names it. */
  conversationIdentifier: string | null;
  entries: ChatEntry[];
  /** The answer's text since the last tool activity; null once the run has ended. */
  streaming: string | null;
  error: string | null;
  /** Answer text not yet moved into `entries`. */
  collected: string;
  usage: ChatUsage | null;
  runningActivities: Map<string, ToolEntry>;
}

export function newChatRun(shown: readonly ChatEntry[], text: string, conversationIdentifier: string | null): ChatRun {
  return {
    conversationIdentifier,
    entries: [...shown, turn("user", text)],
    streaming: "",
    error: null,
    collected: "",
    usage: null,
    runningActivities: new Map(),
  };
}

/** Moves the collected answer text into the transcript when it holds more than blanks. */
function settleCollected(run: ChatRun): void {
  const text = run.collected;
  run.collected = "";
  if (text.trim() !== "") run.entries.push(turn("assistant", text));
}

/** Applies one event; returns the conversation the daemon named, when the event named one. */
export function applyChatEvent(run: ChatRun, name: string, value: unknown): string | null {
  const data = asObject(value);
  switch (name) {
    case "conversation":
      run.conversationIdentifier = asString(data.conversationIdentifier);
      return run.conversationIdentifier;
    case "token":
      run.collected += asString(data.token);
      run.streaming = run.collected;
      break;
    case "toolCall": {
      settleCollected(run);
      run.streaming = "";
      const call = decodeToolCall(data);
      const entry = toolEntry(call.identifier, call.name);
      run.entries.push(entry);
      run.runningActivities.set(call.identifier, entry);
      break;
    }
    case "toolResult": {
      const result = decodeToolResult(data);
      let entry = run.runningActivities.get(result.identifier);
      run.runningActivities.delete(result.identifier);
      if (!entry) {
        entry = toolEntry(result.identifier, result.name);
        run.entries.push(entry);
      }
      entry.finished = true;
      entry.isError = result.isError;
      if (result.isError) entry.note = result.text;
      entry.artifacts.push(...result.artifacts);
      break;
    }
    case "usage":
      run.usage = decodeChatUsage(data);
      break;
    case "failed":
      run.error = asString(data.reason);
      break;
  }
  return null;
}

/** Ends the run; a stream error replaces a reason from a "failed" event, a cancel adds none. */
export function finishChatRun(run: ChatRun, streamError: string | null): void {
  settleCollected(run);
  run.streaming = null;
  if (streamError !== null) run.error = streamError;
}
