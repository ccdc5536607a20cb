// A coloured dot and a short muted text: where something stands.
import type { ReactNode } from "react";

export function StatusLine({ colour, text }: { colour: string; text: ReactNode }) {
  return (
    <div className="flex min-w-0 items-center gap-2">
      <span className="size-2 shrink-0 rounded-full" style={{ background: colour }} />
      <span className="min-w-0 text-xs text-text-muted">{text}</span>
    </div>
  );
}
