// One transcription: where the audio came from, its text, and a copy of the text.
import { useState } from "react";
import { copyText } from "@/core/host/clipboard";
import { Button } from "@/core/ui/button";
import { StudioCard } from "@/studio/layout/studioParts";

export function TranscriptionCard({ label, text }: { label: string; text: string }) {
  const [status, setStatus] = useState<string | null>(null);
  const copy = async () => setStatus((await copyText(text)) ? "copied" : "could not copy");
  return (
    <StudioCard>
      <div className="flex items-center gap-2">
        <span className="min-w-0 flex-1 truncate text-[11px] text-text-faint">{label}</span>
        {status !== null && <span className="text-[11px] text-text-faint">{status}</span>}
        <Button type="button" variant="raised" size="chip" onClick={() => void copy()}>
          Copy
        </Button>
      </div>
      <div className="pt-2 text-[13px] whitespace-pre-wrap">{text}</div>
    </StudioCard>
  );
}
