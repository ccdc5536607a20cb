// One picture made in this window, with its prompt, its file line and a way to save it.
import { useState } from "react";
import type { GeneratedFile } from "@/core/store/artifactFiles";
import { SaveCopyButton } from "@/core/ui/save-copy-button";
import { StudioCard, StudioFileLine } from "@/studio/layout/studioParts";

export function ImageCard({ prompt, file }: { prompt: string; file: GeneratedFile }) {
  const [broken, setBroken] = useState(false);
  const { artifact } = file;
  return (
    <StudioCard>
      {broken ? (
        <div className="text-[13px] text-text-muted">{artifact.mediaType} — saved, but this window cannot display it</div>
      ) : (
        <img
          src={file.url}
          alt={prompt}
          onError={() => setBroken(true)}
          className="mx-auto max-h-[520px] max-w-full rounded-[8px]"
        />
      )}
      <div className="mt-3 text-[13px]">{prompt}</div>
      <div className="mt-1.5 flex items-center gap-2">
        <StudioFileLine name={artifact.fileName} sizeBytes={artifact.sizeBytes} className="flex-1" />
        <SaveCopyButton fileName={artifact.fileName} getBlob={async () => file.blob} />
      </div>
    </StudioCard>
  );
}
