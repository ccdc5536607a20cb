import { cn } from "./cn";

/** An action's failure, in red where the action was taken and announced; nothing without one. */
export function ErrorLine({ text, className = "text-xs" }: { text: string | null | undefined; className?: string }) {
  if (!text) return null;
  return (
    <p role="alert" className={cn(className, "text-red")}>
      {text}
    </p>
  );
}
