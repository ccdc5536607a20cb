// The files a tool returned, each fetched once through the page's artifact cache.
import { useEffect, useState, type ReactNode } from "react";
import type { Artifact } from "@/core/records/conversations";
import { errorMessageOr } from "@/core/display/errors";
import { formatBytes } from "@/core/display/numbers";
import { loadArtifactFile, useArtifactFile, type GeneratedFile } from "@/core/store/artifactFiles";
import { Button } from "@/core/ui/button";
import { playAudio, stopAudio, useCurrentAudio } from "@/studio/audio/sharedAudio";
import { FlipBook } from "@/studio/media/FlipBook";
import { LoopingVideo } from "@/studio/media/LoopingVideo";
import { undecodableClip } from "@/studio/screens/clipForms";
import { GlbViewer } from "@/studio/threeDimensional/GlbViewer";
import { artifactForm, isFlipBook } from "./artifactForms";

const mediaLook = "w-full rounded-[10px] border border-border";

const placeholderLook = "flex min-h-[60px] items-center justify-center rounded-[10px] border border-border px-4 text-center text-[12px] text-text-faint";

/** Where a file will show: "loading" until it is there, or why it never will be. */
function Placeholder({ name, failure }: { name: string; failure: string | null }) {
  if (failure !== null) {
    return (
      <div className={placeholderLook} role="status">
        could not load {name} — {failure}
      </div>
    );
  }
  return <div className={placeholderLook}>loading {name}…</div>;
}

const fileLine = (artifact: Artifact) => `${artifact.fileName} · ${formatBytes(artifact.sizeBytes)}`;

function AudioLine({ artifact, file, failure }: { artifact: Artifact; file: GeneratedFile | null; failure: string | null }) {
  const playing = useCurrentAudio() === artifact.url;
  return (
    <div className="flex items-center gap-2 text-[12px] text-text-muted">
      <Button
        type="button"
        variant="bordered"
        size="flow"
        className="border px-2 py-1"
        disabled={!file}
        onClick={() => (playing ? stopAudio() : file && playAudio(artifact.url, file.url))}
      >
        {playing ? "◼ Stop" : "▶ Play"}
      </Button>
      <span className="truncate">{fileLine(artifact)}</span>
      {failure !== null && <span className="truncate text-text-faint" role="status">could not load it — {failure}</span>}
    </div>
  );
}

function OneArtifact({ artifact }: { artifact: Artifact }) {
  const { file, failure } = useArtifactFile(artifact);
  const form = artifactForm(artifact);
  if (form === "audio") return <AudioLine artifact={artifact} file={file} failure={failure} />;
  if (form === "file") return <div className="text-[12px] text-text-muted">{fileLine(artifact)}</div>;
  if (!file) return <Placeholder name={artifact.fileName} failure={failure} />;
  if (form === "model") return <GlbViewer bytes={file.blob} />;
  return form === "image" ? (
    <img className={mediaLook} src={file.url} alt={artifact.fileName} />
  ) : (
    <LoopingVideo className={mediaLook} src={file.url} label={artifact.fileName} />
  );
}

/** The frames that arrived, in their order (failed ones left out), once every fetch has ended;
 * with none, why the first one failed. */
function useFrames(artifacts: readonly Artifact[]): { frames: string[] | null; failure: string | null } {
  const [arrived, setArrived] = useState<{ key: string; frames: string[]; failure: string | null } | null>(null);
  const key = artifacts.map((a) => a.url).join("\n");
  useEffect(() => {
    let live = true;
    const sorted = [...artifacts].sort((a, b) => a.index - b.index);
    void Promise.allSettled(sorted.map(loadArtifactFile)).then((results) => {
      if (!live) return;
      const frames = results.flatMap((r) => (r.status === "fulfilled" ? [r.value.url] : []));
      const refused = results.find((r) => r.status === "rejected");
      setArrived({ key, frames, failure: refused ? errorMessageOr(refused.reason, "the frames could not be fetched") : null });
    });
    return () => {
      live = false;
    };
    // The addresses decide which frames these are.
  }, [key]);
  return arrived?.key === key ? arrived : { frames: null, failure: null };
}

function ToolClip({ artifacts }: { artifacts: readonly Artifact[] }) {
  const { frames, failure } = useFrames(artifacts);
  if (frames === null || frames.length === 0) return <Placeholder name="the clip" failure={frames === null ? null : failure} />;
  const notice = <div className={placeholderLook} role="status">{undecodableClip}</div>;
  return <FlipBook frames={frames} label="the clip" className={mediaLook} whenNoneDecodes={notice} />;
}

export function ArtifactList({ artifacts }: { artifacts: readonly Artifact[] }) {
  let body: ReactNode;
  if (isFlipBook(artifacts)) body = <ToolClip artifacts={artifacts} />;
  else body = artifacts.map((artifact) => <OneArtifact key={artifact.url} artifact={artifact} />);
  return (
    <div className="ml-[15px] flex max-w-[560px] flex-col gap-2" data-testid="artifact-list">
      {body}
    </div>
  );
}
