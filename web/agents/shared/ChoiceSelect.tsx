import type { ReactNode } from "react";
import { cn } from "@/core/ui/cn";

/**
 * The value a select shows and its screen sends: the state when one of the values offered is it,
 * else empty (the placeholder), so that a state the list no longer holds is never sent unseen.
 */
export const offeredChoice = (value: string, offered: readonly string[]): string => (offered.includes(value) ? value : "");

export interface ChoiceSelectProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  /**
   * Shown, and not choosable, while the value is empty. A select given a value that none of its
   * options holds would show its first option instead: pass the value through `offeredChoice`.
   */
  placeholder?: string;
  disabled?: boolean;
  className?: string;
  children: ReactNode;
}

// The system's own select: these screens offer plain lists of names, and the floating list of the
// kit's select would pull its positioning library into the page's main script.
export function ChoiceSelect({ label, value, onChange, placeholder, disabled, className, children }: ChoiceSelectProps) {
  return (
    <select
      data-slot="choice-select"
      aria-label={label}
      value={value}
      disabled={disabled}
      onChange={(event) => onChange(event.target.value)}
      className={cn(
        "h-9 w-full rounded-md border border-input bg-transparent px-2 text-sm shadow-xs outline-none disabled:cursor-not-allowed disabled:opacity-50",
        className,
      )}
    >
      {placeholder !== undefined && (
        <option value="" disabled>
          {placeholder}
        </option>
      )}
      {children}
    </select>
  );
}
