// Turning one file into a content block the agent can take: pictures shrunk to fit, text files
// as embedded text, anything else as embedded base64.
import { bytesToBase64 } from "@/core/ui/base64";
import { plainText } from "@/sessions/files/classify";
import { mimeTypeOf } from "./mimeTypes";
import { shrinkImage, type ImageCodec } from "./shrinkImage";

export const MAX_FILE_BYTES = 4_194_304;

export interface IncomingFile {
  name: string;
  /** Empty when the file came without one (picked files). */
  type: string;
  bytes: Uint8Array;
}

/** A content block in the agent protocol's own form. */
export type PromptBlock =
  | { type: "image"; mimeType: string; data: string }
  | { type: "resource"; resource: { uri: string; mimeType: string; text: string } | { uri: string; mimeType: string; blob: string } };

export interface Attachment {
  id: string;
  name: string;
  mimeType: string;
  size: number;
  image: boolean;
  /** An object address of the picture, released when the attachment goes. */
  thumbnail: string | null;
  /** The block as the prompt request carries it. */
  block: PromptBlock;
  /** The length of its payload, which the message's limit counts. */
  weight: number;
}

export interface PrepareOptions {
  agentName: string;
  takesImages: boolean;
  takesFiles: boolean;
  codec: ImageCodec;
  /** Makes the thumbnail address. */
  thumbnailOf: (bytes: Uint8Array, mimeType: string) => string;
}

let counter = 0;
const nextId = () => `a${++counter}`;

const isImageType = (type: string) => type.startsWith("image/") && type !== "image/svg+xml";
const megabytes = (bytes: number) => (bytes / 1_048_576).toFixed(1);

export async function prepareAttachment(file: IncomingFile, options: PrepareOptions): Promise<Attachment> {
  const mimeType = file.type || mimeTypeOf(file.name);
  if (isImageType(mimeType)) {
    if (!options.takesImages) throw new Error(`${options.agentName} does not take images in a message`);
    let shrunk;
    try {
      shrunk = await shrinkImage(file.bytes, mimeType, options.codec);
    } catch (error) {
      const message = error instanceof Error && error.message !== "" ? error.message : "not an image this window can read";
      throw new Error(`${file.name}: ${message}`);
    }
    const data = bytesToBase64(shrunk.bytes);
    return {
      id: nextId(),
      name: file.name,
      mimeType: shrunk.mimeType,
      size: shrunk.bytes.length,
      image: true,
      thumbnail: options.thumbnailOf(shrunk.bytes, shrunk.mimeType),
      block: { type: "image", mimeType: shrunk.mimeType, data },
      weight: data.length,
    };
  }
  if (!options.takesFiles) {
    throw new Error(`${options.agentName} does not take files in a message${options.takesImages ? " — only images" : ""}`);
  }
  if (file.bytes.length > MAX_FILE_BYTES) {
    throw new Error(`${file.name} is ${megabytes(file.bytes.length)} MB — a message carries files up to 4 MB`);
  }
  const base = { id: nextId(), name: file.name, size: file.bytes.length, image: false, thumbnail: null };
  const text = plainText(file.bytes);
  if (text !== null) {
    const textType = mimeType === "application/octet-stream" ? "text/plain" : mimeType;
    return { ...base, mimeType: textType, block: { type: "resource", resource: { uri: file.name, mimeType: textType, text } }, weight: text.length };
  }
  const blob = bytesToBase64(file.bytes);
  return { ...base, mimeType, block: { type: "resource", resource: { uri: file.name, mimeType, blob } }, weight: blob.length };
}
