// One stored file of a generation: its kind, name and size, and what can be done with it.
import type { Artifact, StoredFile } from "@/core/records/conversations";
import { formatBytes } from "@/core/display/numbers";
import { loadArtifactFile, useArtifactFile } from "@/core/store/artifactFiles";
import { Button } from "@/core/ui/button";
import { SaveCopyButton } from "@/core/ui/save-copy-button";
import { playAudio, stopAudio, useCurrentAudio } from "@/studio/audio/sharedAudio";
import { StudioPill } from "@/studio/layout/studioParts";
import { LoopingVideo } from "@/studio/media/LoopingVideo";
import { GlbViewer } from "@/studio/threeDimensional/GlbViewer";
import { fileKind, isViewable } from "./galleryTexts";

const asArtifact = (file: StoredFile): Artifact => ({ index: 0, ...file });

function Preview({ file }: { file: StoredFile }) {
  const { file: loaded, failure } = useArtifactFile(asArtifact(file));
  if (failure !== null) return <div className="text-[12px] text-text-faint" role="status">could not load the preview — {failure}</div>;
  if (!loaded) return <div className="text-[12px] text-text-faint">loading…</div>;
  if (file.mediaType === "model/gltf-binary") return <GlbViewer bytes={loaded.blob} />;
  if (file.mediaType.startsWith("video/")) {
    return <LoopingVideo src={loaded.url} className="max-h-[420px] rounded-[8px]" label={file.fileName} />;
  }
  return <img src={loaded.url} alt={file.fileName} className="max-h-[420px] rounded-[8px]" />;
}

export function GalleryFile({ file, previewed, onPreview }: { file: StoredFile; previewed: boolean; onPreview: (shown: boolean) => void }) {
  const playing = useCurrentAudio() === file.fileName;
  const viewable = isViewable(file.mediaType);
  const play = () =>
    loadArtifactFile(asArtifact(file)).then(
      (loaded) => playAudio(file.fileName, loaded.url),
      () => undefined,
    );
  return (
    <div className="flex flex-col gap-2" data-file={file.fileName}>
      <div className="flex items-center gap-2">
        <StudioPill>{fileKind(file.mediaType)}</StudioPill>
        {viewable ? (
          <Button type="button" variant="name" size="line" className="text-[13px]" onClick={() => onPreview(!previewed)}>
            {file.fileName}
          </Button>
        ) : (
          <span className="truncate text-[13px]">{file.fileName}</span>
        )}
        <span className="text-[12px] text-text-muted">{formatBytes(file.sizeBytes)}</span>
        <span className="flex-1" />
        {viewable && (
          <Button type="button" variant="quiet" size="tiny" onClick={() => onPreview(!previewed)}>
            {previewed ? "Hide" : "View"}
          </Button>
        )}
        {file.mediaType.startsWith("audio/") && (
          <Button type="button" variant="quiet" size="tiny" onClick={() => (playing ? stopAudio() : void play())}>
            {playing ? "Stop" : "Play"}
          </Button>
        )}
        <SaveCopyButton fileName={file.fileName} getBlob={async () => (await loadArtifactFile(asArtifact(file))).blob} />
      </div>
      {previewed && <Preview file={file} />}
    </div>
  );
}
