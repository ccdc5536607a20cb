// The words of one stored conversation in the sidebar.
import type { ConversationSummary } from "@/core/records/conversations";
import { shortModelName } from "./chatChoices";

export const conversationTitle = (c: ConversationSummary) => c.Title || c.Preview || "New chat";

export const conversationDetail = (c: ConversationSummary) => `${shortModelName(c.Capability)} · ${c.Node}`;

export const renameFailure = (reason: string) => `Could not rename: ${reason}`;
