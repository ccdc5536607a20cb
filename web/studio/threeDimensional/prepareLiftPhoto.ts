// A photo made ready to be lifted into 3D: sent as it is when it is small enough, else scaled
// down to 1,536 px on its longer side and re-encoded as JPEG under its own name.
import { canvasCodec, type ImageCodec } from "@/core/media/shrinkImage";

export const LARGEST_PHOTO_BYTES = 3 * 1024 * 1024;
export const LONGEST_PHOTO_SIDE = 1536;
export const PHOTO_JPEG_QUALITY = 0.9;

export interface PreparedPhoto {
  /** The picked file's name, kept when the photo is re-encoded. */
  name: string;
  bytes: Uint8Array;
  mediaType: string;
  /** An object address for the thumbnail; empty when this window cannot decode the photo. */
  previewUrl: string;
}

export function photoMediaType(name: string): string {
  const lower = name.toLowerCase();
  if (lower.endsWith(".jpg") || lower.endsWith(".jpeg")) return "image/jpeg";
  if (lower.endsWith(".webp")) return "image/webp";
  return "image/png";
}

/** The photo as it will be sent, or null when it cannot be used. */
export async function prepareLiftPhoto(name: string, bytes: Uint8Array, codec: ImageCodec = canvasCodec): Promise<PreparedPhoto | null> {
  const mediaType = photoMediaType(name);
  const small = bytes.length <= LARGEST_PHOTO_BYTES;
  let picture;
  try {
    picture = await codec.decode(bytes, mediaType);
  } catch {
    // The daemon's model may still read what this window cannot.
    return small ? { name, bytes, mediaType, previewUrl: "" } : null;
  }
  try {
    const { width, height } = picture;
    if (small && width <= LONGEST_PHOTO_SIDE && height <= LONGEST_PHOTO_SIDE) {
      return { name, bytes, mediaType, previewUrl: URL.createObjectURL(new Blob([bytes as BlobPart], { type: mediaType })) };
    }
    const scale = Math.min(LONGEST_PHOTO_SIDE / width, LONGEST_PHOTO_SIDE / height, 1);
    const jpeg = await codec.encode(
      picture,
      Math.max(1, Math.round(width * scale)),
      Math.max(1, Math.round(height * scale)),
      "image/jpeg",
      PHOTO_JPEG_QUALITY,
    );
    if (jpeg === null) return null;
    return { name, bytes: jpeg, mediaType: "image/jpeg", previewUrl: URL.createObjectURL(new Blob([jpeg as BlobPart], { type: "image/jpeg" })) };
  } finally {
    picture.release();
  }
}
