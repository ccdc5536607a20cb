// One song or piece of speech made in this window: Play or Stop through the page's one audio
// player, the prompt over the file line (speech with its voice), a way to save it, and a song's lyrics.
import type { GeneratedFile } from "@/core/store/artifactFiles";
import { Button } from "@/core/ui/button";
import { SaveCopyButton } from "@/core/ui/save-copy-button";
import { playAudio, stopAudio, useCurrentAudio } from "@/studio/audio/sharedAudio";
import { StudioCard, StudioFileLine, StudioPill } from "@/studio/layout/studioParts";

export function TrackCard({ prompt, file, voice = "", lyrics = "" }: { prompt: string; file: GeneratedFile; voice?: string; lyrics?: string }) {
  const { artifact } = file;
  const playing = useCurrentAudio() === artifact.fileName;
  return (
    <StudioCard>
      <div className="flex items-center gap-3">
        <Button
          type="button"
          variant={playing ? "main" : "boxed"}
          size="media"
          className="border px-4 font-medium"
          onClick={() => (playing ? stopAudio() : playAudio(artifact.fileName, file.url))}
        >
          {playing ? "Stop" : "Play"}
        </Button>
        <div className="flex min-w-0 flex-1 flex-col gap-0.5">
          <div className="truncate text-[13px]">{prompt}</div>
          <div className="flex min-w-0 items-center gap-2">
            {voice !== "" && <StudioPill>{voice}</StudioPill>}
            <StudioFileLine name={artifact.fileName} sizeBytes={artifact.sizeBytes} />
          </div>
        </div>
        <SaveCopyButton fileName={artifact.fileName} getBlob={async () => file.blob} />
      </div>
      {lyrics.trim() !== "" && <div className="mt-2.5 whitespace-pre-wrap text-[12px] text-text-muted">{lyrics}</div>}
    </StudioCard>
  );
}
