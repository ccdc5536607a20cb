import { Check, Circle, LoaderCircle } from "lucide-react";
import { cn } from "@/core/ui/cn";
import type { PlanEntry } from "@/sessions/transcript";

export function PlanEntries({ entries }: { entries: readonly PlanEntry[] }) {
  return (
    <ul className="flex flex-col gap-0.5">
      {entries.map((entry, index) => {
        const Icon = entry.status === "completed" ? Check : entry.status === "in_progress" ? LoaderCircle : Circle;
        return (
          <li key={index} data-status={entry.status} className="flex items-start gap-1.5 text-xs">
            <Icon aria-hidden="true" className={cn("mt-0.5 size-3.5 shrink-0", entry.status === "completed" ? "text-tool-success" : "text-text-faint")} />
            <span className={cn(entry.status === "completed" && "text-text-faint line-through")}>{entry.content}</span>
          </li>
        );
      })}
    </ul>
  );
}
