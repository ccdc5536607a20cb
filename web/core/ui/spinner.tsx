import { LoaderCircle } from "lucide-react";
import { cn } from "./cn";

/** A turning circle for work under way; the text beside it says what is happening. */
export function Spinner({ className }: { className?: string }) {
  return <LoaderCircle data-slot="spinner" aria-hidden="true" className={cn("inline size-3.5 shrink-0 animate-spin", className)} />;
}
