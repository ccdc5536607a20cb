// The words of the gallery: when a generation was made and what kind each file is.
const months = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"];
const twoDigits = (value: number) => String(value).padStart(2, "0");

/** Seconds since 1970 as "5 May 2025 · 08:03" in local time. */
export function generationDate(modifiedUnix: number): string {
  const at = new Date(modifiedUnix * 1000);
  return `${at.getDate()} ${months[at.getMonth()]} ${at.getFullYear()} · ${twoDigits(at.getHours())}:${twoDigits(at.getMinutes())}`;
}

export function fileKind(mediaType: string): string {
  if (mediaType === "model/gltf-binary") return "3D";
  if (mediaType.startsWith("image/")) return "Image";
  if (mediaType.startsWith("audio/")) return "Audio";
  if (mediaType.startsWith("video/")) return "Video";
  return "File";
}

/** Pictures, clips and 3D models open in place. */
export const isViewable = (mediaType: string) =>
  mediaType === "model/gltf-binary" || mediaType.startsWith("image/") || mediaType.startsWith("video/");
