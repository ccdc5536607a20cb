// One 3D model lifted in this window: the viewer, the photo it came from, and a saved copy of the
// file exactly as the daemon made it.
import { formatBytes } from "@/core/display/numbers";
import type { GeneratedModel } from "@/core/store/studio/studioTypes";
import { SaveCopyButton } from "@/core/ui/save-copy-button";
import { StudioCard } from "@/studio/layout/studioParts";
import { GlbViewer } from "./GlbViewer";

export function ModelCard({ model }: { model: GeneratedModel }) {
  const { artifact, blob } = model.file;
  return (
    <StudioCard>
      <GlbViewer bytes={blob} />
      <div className="mt-3 flex items-center gap-3">
        {model.inputImageUrl !== "" && (
          <img src={model.inputImageUrl} alt="" className="size-[72px] shrink-0 rounded-[8px] object-cover" />
        )}
        <div className="min-w-0 flex-1">
          <div className="text-[13px]">{model.prompt}</div>
          <div className="truncate text-[11px] text-text-faint">
            {artifact.fileName} · {formatBytes(artifact.sizeBytes)} · textured GLB
          </div>
          <div className="text-[11px] text-text-faint">a saved copy opens in any glTF viewer — Blender, Windows 3D Viewer, macOS Quick Look</div>
        </div>
        <SaveCopyButton fileName={artifact.fileName} getBlob={async () => blob} />
      </div>
    </StudioCard>
  );
}
