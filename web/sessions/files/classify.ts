// What the file viewer makes of a payload: picture, PDF, markdown, text or binary.

export type ViewerContent =
  | { readonly kind: "image"; readonly mimeType: string }
  | { readonly kind: "pdf" }
  | { readonly kind: "markdown"; readonly text: string }
  | { readonly kind: "text"; readonly text: string }
  | { readonly kind: "binary"; readonly contentType: string };

const strictUtf8 = new TextDecoder("utf-8", { fatal: true });

/** The bytes as text when they are valid UTF-8 without a NUL character, else null. */
export function plainText(bytes: Uint8Array): string | null {
  let text: string;
  try {
    text = strictUtf8.decode(bytes);
  } catch {
    return null;
  }
  return text.includes("\u0000") ? null : text;
}

const imageEndings = [".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp", ".svg", ".avif", ".ico"];
const markdownEndings = [".md", ".markdown", ".mdx"];

const endsWithAny = (name: string, endings: readonly string[]) => endings.some((ending) => name.endsWith(ending));

/** The part of a content type before its parameters, trimmed and in lower case. */
export const bareType = (contentType: string) => contentType.split(";")[0]!.trim().toLowerCase();

export function classifyContent(name: string, contentType: string, bytes: Uint8Array): ViewerContent {
  const lower = name.toLowerCase();
  const type = bareType(contentType);
  if (type.startsWith("image/") || endsWithAny(lower, imageEndings)) {
    const shownType = type.startsWith("image/") ? type : lower.endsWith(".svg") ? "image/svg+xml" : "image/png";
    return { kind: "image", mimeType: shownType };
  }
  if (type === "application/pdf" || lower.endsWith(".pdf")) return { kind: "pdf" };
  const text = plainText(bytes);
  if (text === null) return { kind: "binary", contentType: type };
  if (endsWithAny(lower, markdownEndings) || type === "text/markdown") return { kind: "markdown", text };
  return { kind: "text", text };
}
