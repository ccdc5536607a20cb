// The small faint text button of the sign-in screens ("cancel and start over", "not now").
import type { ReactNode } from "react";
import { cn } from "@/core/ui/cn";

export function FaintButton({ children, onClick, className }: { children: ReactNode; onClick: () => void; className?: string }) {
  return (
    <button type="button" className={cn("text-xs text-text-faint hover:text-text-muted", className)} onClick={onClick}>
      {children}
    </button>
  );
}
