// The files a tool returned, each fetched once through the page's artifact cache.
import { useEffect, useState, type ReactNode } from "react";
import type { Artifact } from "@/core/records/conversations";
import { formatBytes } from "@/core/display/numbers";
import { loadArtifactFile, useArtifactFile, type GeneratedFile } from "@/core/store/artifactFiles";
import { playAudio, stopAudio, useCurrentAudio } from "@/studio/audio/sharedAudio";
import { FlipBook } from "@/studio/media/FlipBook";
import { LoopingVideo } from "@/studio/media/LoopingVideo";
import { GlbViewer } from "@/studio/threeDimensional/GlbViewer";
import { artifactForm, isFlipBook } from "./artifactForms";

const mediaLook = "w-full rounded-[10px] border border-border";

function Loading({ name }: { name: string }) {
  return (
    <div className="flex min-h-[60px] items-center justify-center rounded-[10px] border border-border text-[12px] text-text-faint">
      loading {name}…
    </div>
  );
}

const fileLine = (artifact: Artifact) => `${artifact.fileName} · ${formatBytes(artifact.sizeBytes)}`;

function AudioLine({ artifact, file }: { artifact: Artifact; file: GeneratedFile | null }) {
  const playing = useCurrentAudio() === artifact.url;
  return (
    <div className="flex items-center gap-2 text-[12px] text-text-muted">
      <button
        type="button"
        disabled={!file}
        onClick={() => (playing ? stopAudio() : file && playAudio(artifact.url, file.url))}
        className="rounded-md border border-border px-2 py-1 text-text disabled:opacity-50"
      >
        {playing ? "◼ Stop" : "▶ Play"}
      </button>
      <span className="truncate">{fileLine(artifact)}</span>
    </div>
  );
}

function OneArtifact({ artifact }: { artifact: Artifact }) {
  const file = useArtifactFile(artifact);
  const form = artifactForm(artifact);
  if (form === "audio") return <AudioLine artifact={artifact} file={file} />;
  if (form === "file") return <div className="text-[12px] text-text-muted">{fileLine(artifact)}</div>;
  if (!file) return <Loading name={artifact.fileName} />;
  if (form === "model") return <GlbViewer bytes={file.blob} />;
  return form === "image" ? (
    <img className={mediaLook} src={file.url} alt={artifact.fileName} />
  ) : (
    <LoopingVideo className={mediaLook} src={file.url} label={artifact.fileName} />
  );
}

/** The frames that arrived, in their order; failed ones are left out. */
function useFrames(artifacts: readonly Artifact[]): string[] {
  const [frames, setFrames] = useState<string[]>([]);
  const key = artifacts.map((a) => a.url).join("\n");
  useEffect(() => {
    let live = true;
    const sorted = [...artifacts].sort((a, b) => a.index - b.index);
    void Promise.allSettled(sorted.map(loadArtifactFile)).then((results) => {
      if (!live) return;
      setFrames(results.flatMap((r) => (r.status === "fulfilled" ? [r.value.url] : [])));
    });
    return () => {
      live = false;
    };
    // The addresses decide which frames these are.
  }, [key]);
  return frames;
}

function ToolClip({ artifacts }: { artifacts: readonly Artifact[] }) {
  const frames = useFrames(artifacts);
  if (frames.length === 0) return <Loading name="the clip" />;
  return <FlipBook frames={frames} label="the clip" className={mediaLook} />;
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
