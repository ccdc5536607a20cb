import type { ReactNode } from "react";
import { cn } from "@/core/ui/cn";

export interface ChoiceSelectProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** Shown, and not choosable, while the value is empty. */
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
