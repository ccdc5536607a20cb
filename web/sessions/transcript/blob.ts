// References the daemon puts in place of large texts and base64 payloads.
import { asFields, asFinite, asText } from "./decode";
import type { BlobReference, TextOrBlob } from "./types";

export function isBlobReference(value: unknown): value is BlobReference {
  return typeof asFields(value).tesselynBlob === "string";
}

export function decodeBlobReference(value: unknown): BlobReference | null {
  if (!isBlobReference(value)) return null;
  const fields = asFields(value);
  return { tesselynBlob: asText(fields.tesselynBlob), bytes: asFinite(fields.bytes) ?? 0, preview: asText(fields.preview) };
}

export function decodeTextOrBlob(value: unknown): TextOrBlob {
  return decodeBlobReference(value) ?? asText(value);
}

/** What can be shown at once: the text, or the beginning a reference carries. */
export function displayText(value: TextOrBlob | null | undefined): string {
  if (value === null || value === undefined) return "";
  return typeof value === "string" ? value : value.preview;
}
