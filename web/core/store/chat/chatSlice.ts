// The chat that is shown, the one answer that may be streaming, and the chat model chosen. The
// answer's request lives here, not in the chat screen, so it lands even when the user has left.

import { apiDeleteConversation, apiGetConversationMessages, apiRenameConversation } from "@/core/api/conversations";
import { apiStreamChat, type ChatRequest } from "@/core/api/streamed";
import { overlayAddressOf } from "@/core/display/names";
import { CancelToken } from "@/core/streams/cancelToken";
import { historyToEntries, type ChatEntry } from "./chatEntries";
import { applyChatEvent, finishChatRun, newChatRun, type ChatRun } from "./chatRun";
import type { ChatSelection, ChatSlice } from "./chatTypes";
import { pacedAnnouncer } from "./pacedAnnouncer";
import { requestSequence } from "../sequence";
import type { SliceCreator } from "../types";
import { unreachableOnOverlay } from "../unreachableOnOverlay";

/**
 * The least time between two redraws of a streaming answer: tokens may arrive hundreds of times a
 * second, and drawing each would cost far more than the eye gains.
 */
export const ANSWER_REDRAW_MS = 50;

function chatRequest(selection: ChatSelection, nodeAddress: string, run: ChatRun, message: string): ChatRequest {
  const model =
    selection.runtime === undefined
      ? { capability: selection.identifier }
      : { runtime: selection.runtime, capability: selection.model || selection.identifier };
  return {
    node: selection.node,
    nodeAddress,
    ...model,
    conversationIdentifier: run.conversationIdentifier ?? "",
    message,
    tools: true,
  };
}

export const chatSlice: SliceCreator<ChatSlice> = (set, get) => {
  let running: CancelToken | null = null;
  // The conversation the user opened last wins over one whose history is still loading.
  const opens = requestSequence();
  const bump = () => set({ sessionVersion: get().sessionVersion + 1 });
  const bumpPaced = pacedAnnouncer(bump, ANSWER_REDRAW_MS);

  async function stream(run: ChatRun, body: ChatRequest, token: CancelToken): Promise<void> {
    const outcome = await apiStreamChat(body, token, (name, value) => {
      const named = applyChatEvent(run, name, value);
      if (named !== null) {
        // A conversation the user opened meanwhile stays shown.
        if (get().activeConversation === null) set({ activeConversation: named });
        void get().refresh();
      }
      bumpPaced();
    });
    finishChatRun(run, outcome.error);
    if (run.conversationIdentifier === get().activeConversation) {
      set({ turns: [...run.entries], chatError: run.error, chatUsage: run.usage });
    }
    running = null;
    set({ chatSession: null, sessionVersion: get().sessionVersion + 1 });
    await get().refresh();
  }

  return {
    activeConversation: null,
    turns: [],
    chatUsage: null,
    chatSession: null,
    sessionVersion: 0,
    selectedCapability: null,
    chatError: null,

    openConversation: async (identifier) => {
      const ticket = opens.next();
      if (get().chatSession?.conversationIdentifier === identifier) {
        set({ activeConversation: identifier, screen: "chat", chatError: null });
        return;
      }
      let entries: ChatEntry[] = [];
      try {
        entries = historyToEntries(await apiGetConversationMessages(identifier));
      } catch {
        // A history that cannot be read opens empty.
      }
      if (opens.isCurrent(ticket)) set({ activeConversation: identifier, screen: "chat", chatError: null, turns: entries });
    },

    newConversation: () => {
      opens.invalidate();
      set({ activeConversation: null, chatError: null, turns: [], screen: "chat" });
    },

    renameConversation: async (identifier, title) => {
      await apiRenameConversation(identifier, title.trim());
      await get().refresh();
    },

    deleteConversation: async (identifier) => {
      await apiDeleteConversation(identifier);
      if (get().activeConversation === identifier) {
        opens.invalidate();
        set({ activeConversation: null, chatError: null, turns: [], chatUsage: null });
      }
      set({ conversations: get().conversations.filter((c) => c.Identifier !== identifier) });
      await get().refresh();
    },

    send: async (text) => {
      const selection = get().selectedCapability;
      if (get().chatSession !== null || selection === null) return;
      const nodeAddress = overlayAddressOf(get(), selection);
      if (nodeAddress === null) {
        set({ chatError: unreachableOnOverlay(selection.node) });
        return;
      }
      set({ chatError: null });
      const run = newChatRun(get().turns, text, get().activeConversation);
      const token = new CancelToken();
      running = token;
      set({ chatSession: run, sessionVersion: get().sessionVersion + 1 });
      try {
        await stream(run, chatRequest(selection, nodeAddress, run, text), token);
      } catch {
        // The stream itself never fails; only a throwing subscriber could land here.
        running = null;
        set({ chatSession: null });
      }
    },

    cancelChat: () => running?.cancel(),
  };
};
