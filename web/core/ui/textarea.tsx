import type { ComponentProps } from "react";
import { cva, type VariantProps } from "class-variance-authority";
import { cn } from "./cn";

export const textareaVariants = cva("rounded-md border bg-transparent", {
  variants: {
    look: {
      // Lines a machine reads: arguments, headers, a request body.
      code: "p-2 font-mono text-xs",
      // Words a person writes.
      prose: "w-full border-border px-3 py-2 text-[13px]",
    },
  },
  defaultVariants: { look: "prose" },
});

export function Textarea({ className, look, ...props }: ComponentProps<"textarea"> & VariantProps<typeof textareaVariants>) {
  return <textarea data-slot="textarea" className={cn(textareaVariants({ look, className }))} {...props} />;
}
