// How a clip made in this window is shown: one video file plays as a video, anything else plays
// its files as pictures, one after another.
import type { Artifact } from "@/core/records/conversations";
import { formatBytes } from "@/core/display/numbers";

export type ClipForm = "video" | "frames" | "none";

const isVideoFile = (artifact: Artifact) =>
  artifact.mediaType.startsWith("video/") || artifact.fileName.toLowerCase().endsWith(".webm");

export function clipForm(artifacts: readonly Artifact[]): ClipForm {
  if (artifacts.length === 0) return "none";
  return artifacts.length === 1 && isVideoFile(artifacts[0]!) ? "video" : "frames";
}

/** The line under a clip: the video's name, or how many frames; then the size of them all. */
export function clipLine(artifacts: readonly Artifact[]): string {
  const total = formatBytes(artifacts.reduce((sum, artifact) => sum + artifact.sizeBytes, 0));
  if (clipForm(artifacts) === "video") return `${artifacts[0]!.fileName} · ${total}`;
  return `${artifacts.length} ${artifacts.length === 1 ? "frame" : "frames"} · ${total}`;
}

export const undecodableClip = "the clip arrived in a format this window cannot decode";
