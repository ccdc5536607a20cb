// The chat section's header button that opens an empty chat.
import { SquarePenIcon } from "lucide-react";
import { useAppStore } from "@/core/store";

export function NewChatButton() {
  const newConversation = useAppStore((s) => s.newConversation);
  return (
    <button
      type="button"
      title="New chat"
      aria-label="New chat"
      onClick={newConversation}
      className="flex size-6 shrink-0 items-center justify-center rounded-sm text-text-faint hover:bg-sidebar-accent/60 hover:text-text"
    >
      <SquarePenIcon className="size-3.5" />
    </button>
  );
}
