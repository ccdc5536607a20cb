// The chat slice's state and actions, apart from their implementation so that the store's whole
// state can be named without reaching the slice.

import type { Capability } from "@/core/records/status";
import type { ChatEntry, ChatUsage } from "./chatEntries";
import type { ChatRun } from "./chatRun";

/** A capability, or an entry of the gateway's model directory in capability form. */
export type ChatSelection = Capability & { runtime?: string; model?: string };

export interface ChatSlice {
  /** Null: a new chat. */
  activeConversation: string | null;
  turns: ChatEntry[];
  /** The figures of the last finished answer in the shown conversation. */
  chatUsage: ChatUsage | null;
  chatSession: ChatRun | null;
  /**
   * Raised after changes of the running answer: at once when it starts or ends, and while it
   * streams at most once every ANSWER_REDRAW_MS, however many tokens arrived meanwhile.
   */
  sessionVersion: number;
  selectedCapability: ChatSelection | null;
  chatError: string | null;
  openConversation: (identifier: string) => Promise<void>;
  newConversation: () => void;
  /** Rejects with the daemon's words when it refuses. */
  renameConversation: (identifier: string, title: string) => Promise<void>;
  /** Rejects with the daemon's words when it refuses; nothing changes then. */
  deleteConversation: (identifier: string) => Promise<void>;
  send: (text: string) => Promise<void>;
  cancelChat: () => void;
}
