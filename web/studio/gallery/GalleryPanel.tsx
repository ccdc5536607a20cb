// Everything the daemon keeps from past generations: one card per generation, newest as the
// daemon orders them, each file viewable, playable and savable, and the generation deletable.
import { useEffect, useState } from "react";
import type { StoredGeneration } from "@/core/records/conversations";
import { formatBytes } from "@/core/display/numbers";
import { useAppStore } from "@/core/store";
import { openPath } from "@/core/host/opener";
import { Button } from "@/core/ui/button";
import { SectionCard } from "@/core/ui/small-parts";
import { GalleryFile } from "./GalleryFile";
import { generationDate } from "./galleryTexts";

function GenerationCard({ generation }: { generation: StoredGeneration }) {
  const deleteGeneration = useAppStore((s) => s.deleteGeneration);
  // One preview per generation: viewing another file moves it there.
  const [previewed, setPreviewed] = useState<string | null>(null);
  return (
    <SectionCard>
      <div className="flex flex-col gap-2" data-generation={generation.identifier}>
        <div className="flex items-baseline gap-2">
          <span className="text-[13px] font-medium">{generationDate(generation.modifiedUnix)}</span>
          <span className="text-[11px] text-text-faint">{generation.identifier}</span>
          <span className="flex-1" />
          <Button type="button" variant="remove" size="inline" className="text-[12px]" onClick={() => void deleteGeneration(generation.identifier)}>
            Delete
          </Button>
        </div>
        {generation.files.map((file) => (
          <GalleryFile
            key={file.fileName}
            file={file}
            previewed={previewed === file.fileName}
            onPreview={(shown) => setPreviewed(shown ? file.fileName : null)}
          />
        ))}
      </div>
    </SectionCard>
  );
}

export function GalleryPanel() {
  const generations = useAppStore((s) => s.storedGenerations);
  const directory = useAppStore((s) => s.generationsDirectory);
  const error = useAppStore((s) => s.generationsError);
  const refreshGenerations = useAppStore((s) => s.refreshGenerations);
  useEffect(() => {
    void refreshGenerations();
  }, [refreshGenerations]);

  const files = generations.flatMap((g) => g.files);
  const total = files.reduce((sum, f) => sum + f.sizeBytes, 0);
  return (
    <div className="flex flex-col gap-3.5 px-7 pb-6" data-testid="gallery">
      <div className="flex items-center gap-2">
        <span className="flex-1 text-[12px] text-text-muted">
          {files.length === 0 ? "Nothing stored yet" : `${files.length} files · ${formatBytes(total)}`}
        </span>
        {directory !== "" && (
          <Button type="button" variant="quiet" size="tiny" onClick={() => void openPath(directory).catch(() => undefined)}>
            Open the folder
          </Button>
        )}
        <Button type="button" variant="quiet" size="tiny" onClick={() => void refreshGenerations()}>
          refresh
        </Button>
      </div>
      {error !== null && <div className="text-[12px] text-[#F87171]" role="alert">{error}</div>}
      {generations.length === 0 && error === null ? (
        <p className="text-[13px] text-text-muted">
          Everything you generate — images, clips, songs, speech, 3D models — lands here to browse again later.
        </p>
      ) : (
        generations.map((generation) => <GenerationCard key={generation.identifier} generation={generation} />)
      )}
    </div>
  );
}
