import { cn } from "@/core/ui/cn";
import { NativeSelect, type NativeSelectProps } from "@/core/ui/native-select";

// The system's own select: these screens offer plain lists of names, and the floating list of the
// kit's select would pull its positioning library into the page's main script.
export function ChoiceSelect({ className, ...props }: NativeSelectProps) {
  return (
    <NativeSelect
      {...props}
      className={cn(
        "h-9 w-full rounded-md border border-input bg-transparent px-2 text-sm shadow-xs outline-none disabled:cursor-not-allowed disabled:opacity-50",
        className,
      )}
    />
  );
}
