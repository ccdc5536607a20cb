// The stored conversations in the sidebar: open one, rename it in place, or delete it after asking.
import { useState } from "react";
import { PencilIcon, Trash2Icon } from "lucide-react";
import type { ConversationSummary } from "@/core/records/conversations";
import { extractErrorText } from "@/core/display/errors";
import { useAppStore } from "@/core/store";
import { ConfirmDialog } from "@/core/ui/confirm-dialog";
import { DropdownMenuItem } from "@/core/ui/dropdown-menu";
import { InlineRenameField } from "@/core/ui/inline-rename-field";
import { SidebarEntry } from "@/core/ui/sidebar-entry";
import { conversationDetail, conversationTitle, renameFailure } from "./chatListTexts";

// The menu hands focus back to its button as it closes; what opens next waits for that.
const afterMenuCloses = (action: () => void) => setTimeout(action, 0);

export function ChatList() {
  const conversations = useAppStore((s) => s.conversations);
  const active = useAppStore((s) => (s.screen === "chat" ? s.activeConversation : undefined));
  const answering = useAppStore((s) => s.chatSession?.conversationIdentifier ?? null);
  const openConversation = useAppStore((s) => s.openConversation);
  const renameConversation = useAppStore((s) => s.renameConversation);
  const deleteConversation = useAppStore((s) => s.deleteConversation);
  const [renaming, setRenaming] = useState<string | null>(null);
  const [renameError, setRenameError] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<ConversationSummary | null>(null);

  if (conversations.length === 0) {
    return <p className="px-2 py-1 text-[12px] text-text-faint">Chats you start appear here, named by their model.</p>;
  }

  const finishRename = (conversation: ConversationSummary, name: string | null) => {
    setRenaming(null);
    setRenameError(null);
    if (name === null || name === conversation.Title) return;
    renameConversation(conversation.Identifier, name).catch((failure: unknown) =>
      setRenameError(renameFailure(extractErrorText(failure))),
    );
  };

  return (
    <div className="flex flex-col gap-0.5" data-testid="chat-list">
      {renameError !== null && <p className="px-2 text-[11px] text-[#F87171]" role="alert">{renameError}</p>}
      {conversations.map((conversation) => {
        const id = conversation.Identifier;
        const busy = answering === id;
        if (renaming === id) {
          return (
            <InlineRenameField
              key={id}
              initial={conversation.Title}
              placeholder={conversation.Preview || "Name this chat"}
              onFinish={(name) => finishRename(conversation, name)}
            />
          );
        }
        return (
          <SidebarEntry
            key={id}
            title={conversationTitle(conversation)}
            detail={busy ? "answering…" : conversationDetail(conversation)}
            detailTone={busy ? "success" : "faint"}
            active={active === id}
            onOpen={() => void openConversation(id)}
            menu={
              <>
                <DropdownMenuItem onSelect={() => afterMenuCloses(() => setRenaming(id))}>
                  <PencilIcon /> Rename
                </DropdownMenuItem>
                <DropdownMenuItem variant="destructive" disabled={busy} onSelect={() => afterMenuCloses(() => setDeleting(conversation))}>
                  <Trash2Icon /> Delete
                </DropdownMenuItem>
              </>
            }
          />
        );
      })}
      {deleting && (
        <ConfirmDialog
          title="Delete this chat?"
          description={`“${conversationTitle(deleting)}” and its messages are removed from this device for good.`}
          confirmLabel="Delete"
          onConfirm={() => deleteConversation(deleting.Identifier)}
          onClose={() => setDeleting(null)}
        />
      )}
    </div>
  );
}
