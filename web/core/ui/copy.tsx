import { useEffect, useState } from "react";
import { CheckIcon, CopyIcon } from "lucide-react";
import { Button } from "./button";
import { copyText } from "../host/clipboard";
import { cn } from "./cn";

const confirmationMilliseconds = 1_500;

// Copies its value; the check appears only when the text really reached the clipboard.
export function CopyButton({ value }: { value: string }) {
  // Counts successful copies since the check was last hidden; each one restarts its time.
  const [copies, setCopies] = useState(0);
  const copied = copies > 0;

  useEffect(() => {
    if (copies === 0) return;
    const reset = setTimeout(() => setCopies(0), confirmationMilliseconds);
    return () => clearTimeout(reset);
  }, [copies]);

  async function copy() {
    if (await copyText(value)) setCopies((count) => count + 1);
  }

  return (
    <Button variant="ghost" size="icon-xs" title="Copy" aria-label="Copy" onClick={() => void copy()}>
      {copied ? <CheckIcon data-testid="copied" className="text-online" /> : <CopyIcon />}
    </Button>
  );
}

export function CopyField({ value, multiline = false }: { value: string; multiline?: boolean }) {
  return (
    <div className="flex items-start gap-2 rounded-md border bg-muted px-2.5 py-1.5">
      <code
        className={cn(
          "min-w-0 flex-1 font-mono text-xs select-all",
          multiline ? "break-all whitespace-pre-wrap" : "truncate whitespace-nowrap",
        )}
      >
        {value}
      </code>
      <CopyButton value={value} />
    </div>
  );
}
