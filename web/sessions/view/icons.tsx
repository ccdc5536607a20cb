// Icons of tool classes and statuses.
import {
  ArrowRightLeft,
  Bot,
  Brain,
  Check,
  Circle,
  CircleSlash,
  FileText,
  Globe,
  LoaderCircle,
  Pencil,
  Search,
  Sparkles,
  SquareTerminal,
  ToggleLeft,
  Trash2,
  Wrench,
  X,
} from "lucide-react";
import type { ToolClass } from "@/sessions/transcript";

const classIcons: Record<ToolClass, typeof Wrench> = {
  subagent: Bot,
  tesselyn: Sparkles,
  read: FileText,
  edit: Pencil,
  delete: Trash2,
  move: ArrowRightLeft,
  search: Search,
  execute: SquareTerminal,
  think: Brain,
  fetch: Globe,
  switch_mode: ToggleLeft,
  other: Wrench,
};

export function ToolClassIcon({ toolClass }: { toolClass: ToolClass }) {
  const Icon = classIcons[toolClass];
  return <Icon aria-hidden="true" className="size-3.5 shrink-0 text-text-muted" />;
}

/** Completed, failed, cancelled, running, or anything else (waiting). */
export function StatusIcon({ status }: { status: string }) {
  switch (status) {
    case "completed":
      return <Check aria-label="completed" className="size-3.5 shrink-0 text-tool-success" />;
    case "failed":
      return <X aria-label="failed" className="size-3.5 shrink-0 text-red" />;
    case "cancelled":
      return <CircleSlash aria-label="cancelled" className="size-3.5 shrink-0 text-text-faint" />;
    case "in_progress":
      return <LoaderCircle aria-label="in progress" className="size-3.5 shrink-0 animate-spin text-text-muted" />;
    default:
      return <Circle aria-label="pending" className="size-3.5 shrink-0 text-text-faint" />;
  }
}
