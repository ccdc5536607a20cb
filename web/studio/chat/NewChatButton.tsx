// The chat section's header button that opens an empty chat.
import { SquarePenIcon } from "lucide-react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";

export function NewChatButton() {
  const newConversation = useAppStore((s) => s.newConversation);
  return (
    <Button
      type="button"
      variant="dim"
      size="icon-xs"
      title="New chat"
      aria-label="New chat"
      onClick={newConversation}
      className="hover:bg-sidebar-accent/60"
    >
      <SquarePenIcon className="size-3.5" />
    </Button>
  );
}
