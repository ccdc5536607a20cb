// One row of a sidebar list (sessions here, conversations in the chat list): a dot, a title and
// a detail line; the row opens its item, and a "More" button opens the caller's menu.
import { useState, type ReactNode } from "react";
import { MoreHorizontalIcon } from "lucide-react";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { DropdownMenu, DropdownMenuContent, DropdownMenuTrigger } from "@/core/ui/dropdown-menu";

export type Tone = "success" | "amber" | "faint";

export const toneColour: Record<Tone, string> = {
  success: "var(--online)",
  amber: "var(--amber)",
  faint: "var(--text-faint)",
};

export interface SidebarEntryProps {
  title: string;
  detail: ReactNode;
  detailTone?: Tone;
  dot?: Tone;
  active: boolean;
  indented?: boolean;
  onOpen: () => void;
  /** The menu's items (DropdownMenuItem elements); no menu without them. */
  menu?: ReactNode;
}

// Shown on the row's hover or focus, and while the row is highlighted.
const moreButton = (highlighted: boolean) =>
  cn("mr-1", highlighted ? "opacity-100" : "opacity-0 group-focus-within:opacity-100 group-hover:opacity-100");

// The drop-down mounts on first use: a long list would otherwise carry one menu per row.
function MoreMenu({
  open,
  onOpenChange,
  highlighted,
  children,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  highlighted: boolean;
  children: ReactNode;
}) {
  const [used, setUsed] = useState(false);
  const icon = <MoreHorizontalIcon className="size-3.5" />;
  if (!used) {
    const start = () => {
      setUsed(true);
      onOpenChange(true);
    };
    return (
      <Button
        type="button"
        variant="dim"
        size="icon-xs"
        aria-label="More"
        aria-haspopup="menu"
        className={moreButton(highlighted)}
        onPointerDown={(event) => {
          if (event.button === 0 && !event.ctrlKey) {
            event.preventDefault();
            start();
          }
        }}
        onKeyDown={(event) => {
          if (event.key === "Enter" || event.key === " " || event.key === "ArrowDown") {
            event.preventDefault();
            start();
          }
        }}
      >
        {icon}
      </Button>
    );
  }
  return (
    <DropdownMenu open={open} onOpenChange={onOpenChange}>
      <DropdownMenuTrigger asChild>
        <Button type="button" variant="dim" size="icon-xs" aria-label="More" className={moreButton(highlighted)}>
          {icon}
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">{children}</DropdownMenuContent>
    </DropdownMenu>
  );
}

export function SidebarEntry({ title, detail, detailTone = "faint", dot, active, indented, onOpen, menu }: SidebarEntryProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const highlighted = active || menuOpen;
  return (
    <div
      className={cn(
        "group relative flex items-center rounded-md",
        indented && "ml-3",
        highlighted ? "bg-sidebar-accent" : "hover:bg-sidebar-accent/60",
      )}
      data-active={active || undefined}
    >
      <button
        type="button"
        title={title}
        onClick={onOpen}
        aria-current={active ? "page" : undefined}
        className="flex min-w-0 flex-1 items-start gap-2 px-2 py-1.5 text-left"
      >
        {dot && (
          <span className="mt-[5px] size-1.5 shrink-0 rounded-full" data-dot={dot} style={{ background: toneColour[dot] }} />
        )}
        <span className="flex min-w-0 flex-col">
          <span className="truncate text-[12.5px] text-text">{title}</span>
          <span className="truncate text-[11px]" style={{ color: toneColour[detailTone] }}>
            {detail}
          </span>
        </span>
      </button>
      {menu && (
        <MoreMenu open={menuOpen} onOpenChange={setMenuOpen} highlighted={highlighted}>
          {menu}
        </MoreMenu>
      )}
    </div>
  );
}
