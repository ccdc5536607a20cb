// One turn of the transcript: the user's own words as typed, the model's rendered as markdown.
import { memo } from "react";
import { cn } from "@/core/ui/cn";
import { MarkdownView } from "@/core/markdown/MarkdownView";

// Drawn again only when its text changes: a long transcript is not redrawn for each streamed token.
export const ChatBubble = memo(function ChatBubble({ role, text }: { role: string; text: string }) {
  const mine = role === "user";
  return (
    <div className={cn("flex py-1.5", mine ? "justify-end" : "justify-start")} data-role={role}>
      <div
        className={cn(
          "max-w-[560px] rounded-[12px] border border-border px-3.5 py-2.5",
          mine ? "bg-surface-raised" : "bg-surface",
        )}
      >
        {mine ? <div className="whitespace-pre-wrap text-[14px] leading-[21px]">{text}</div> : <MarkdownView text={text} />}
      </div>
    </div>
  );
});
