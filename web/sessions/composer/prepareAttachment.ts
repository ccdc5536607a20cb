// Turning one file into a content block the agent can take: pictures shrunk to fit, text files
// as embedded text, anything else as embedded base64.
import { bytesToBase64 } from "@/core/host/base64";
import { plainText } from "@/sessions/files/classify";
import { mimeTypeOf } from "./mimeTypes";
import { shrinkImage, type ImageCodec } from "@/core/media/shrinkImage";

export const MAX_FILE_BYTES = 4_194_304;

/** A file to attach, not read yet: a file too large is refused before its bytes are read. */
export interface IncomingFile {
  name: string;
  /** Empty when the file came without one (picked files). */
  type: string;
  /** Its size in bytes when known before reading (a browser's file), else null. */
  size: number | null;
  read: () => Promise<Uint8Array>;
}

/** A file whose bytes are already in the page. */
export const heldFile = (name: string, type: string, bytes: Uint8Array): IncomingFile => ({
  name,
  type,
  size: bytes.length,
  read: async () => bytes,
});

/** A file the browser handed over (dropped or pasted). */
export const browserFile = (file: File, name = file.name): IncomingFile => ({
  name,
  type: file.type,
  size: file.size,
  read: async () => new Uint8Array(await file.arrayBuffer()),
});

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

const tooLarge = (name: string, bytes: number) => new Error(`${name} is ${megabytes(bytes)} MB — a message carries files up to 4 MB`);

async function readBytes(file: IncomingFile): Promise<Uint8Array> {
  try {
    return await file.read();
  } catch (error) {
    throw new Error(`${file.name} could not be read: ${error instanceof Error && error.message !== "" ? error.message : "no reason given"}`);
  }
}

export async function prepareAttachment(file: IncomingFile, options: PrepareOptions): Promise<Attachment> {
  const mimeType = file.type || mimeTypeOf(file.name);
  if (isImageType(mimeType)) {
    if (!options.takesImages) throw new Error(`${options.agentName} does not take images in a message`);
    const bytes = await readBytes(file);
    let shrunk;
    try {
      shrunk = await shrinkImage(bytes, mimeType, options.codec);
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
  // Refused by its size before it is read, when the size is known.
  if (file.size !== null && file.size > MAX_FILE_BYTES) throw tooLarge(file.name, file.size);
  const bytes = await readBytes(file);
  if (bytes.length > MAX_FILE_BYTES) throw tooLarge(file.name, bytes.length);
  const base = { id: nextId(), name: file.name, size: bytes.length, image: false, thumbnail: null };
  const text = plainText(bytes);
  if (text !== null) {
    const textType = mimeType === "application/octet-stream" ? "text/plain" : mimeType;
    return { ...base, mimeType: textType, block: { type: "resource", resource: { uri: file.name, mimeType: textType, text } }, weight: text.length };
  }
  const blob = bytesToBase64(bytes);
  return { ...base, mimeType, block: { type: "resource", resource: { uri: file.name, mimeType, blob } }, weight: blob.length };
}
