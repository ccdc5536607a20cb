// How a tool's files are shown: many pictures together play as a clip, anything else one by one
// by its media type.
import type { Artifact } from "@/core/records/conversations";

export type ArtifactForm = "image" | "video" | "audio" | "model" | "file";

export const isImage = (artifact: Artifact) => artifact.mediaType.startsWith("image/");

export function artifactForm(artifact: Artifact): ArtifactForm {
  const type = artifact.mediaType;
  if (type === "model/gltf-binary" || artifact.fileName.toLowerCase().endsWith(".glb")) return "model";
  if (type.startsWith("image/")) return "image";
  if (type.startsWith("video/")) return "video";
  if (type.startsWith("audio/")) return "audio";
  return "file";
}

/** More than four pictures and nothing else are frames of one clip. */
export const isFlipBook = (artifacts: readonly Artifact[]) =>
  artifacts.length > 4 && artifacts.every(isImage);
