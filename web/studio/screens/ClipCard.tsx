// One clip made in this window: a video, or its pictures played as a flip-book, with its prompt,
// its line and, for a video, a way to save it.
import { useState } from "react";
import type { GeneratedFile } from "@/core/store/artifactFiles";
import { SaveCopyButton } from "@/core/ui/save-copy-button";
import { StudioCard } from "@/studio/layout/studioParts";
import { FlipBook } from "@/studio/media/FlipBook";
import { LoopingVideo } from "@/studio/media/LoopingVideo";
import { clipForm, clipLine, undecodableClip } from "./clipForms";

const clipLook = "mx-auto block max-h-[480px] max-w-full rounded-[8px]";

export function ClipCard({ prompt, files }: { prompt: string; files: readonly GeneratedFile[] }) {
  // A video the window failed to decode gives way to the notice, as a flip-book does once no frame is left.
  const [videoUndecodable, setVideoUndecodable] = useState(false);
  const artifacts = files.map((file) => file.artifact);
  const form = clipForm(artifacts);
  const video = files[0];
  const notice = <div className="text-[13px] text-text-muted">{undecodableClip}</div>;

  let media = notice;
  if (form === "video" && video && !videoUndecodable) {
    media = <LoopingVideo src={video.url} label={prompt} className={clipLook} look="playMark" onUndecodable={() => setVideoUndecodable(true)} />;
  } else if (form === "frames") {
    media = <FlipBook frames={files.map((file) => file.url)} label={prompt} className={clipLook} look="playMark" whenNoneDecodes={notice} />;
  }

  return (
    <StudioCard>
      {media}
      <div className="mt-3 text-[13px]">{prompt}</div>
      <div className="mt-1.5 flex items-center gap-2">
        <span className="flex-1 truncate text-[11px] text-text-faint">{clipLine(artifacts)}</span>
        {form === "video" && video && (
          <SaveCopyButton fileName={video.artifact.fileName} getBlob={async () => video.blob} label="Save clip…" />
        )}
      </div>
    </StudioCard>
  );
}
