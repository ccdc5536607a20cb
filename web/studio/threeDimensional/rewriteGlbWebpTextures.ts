// Some 3D models arrive with WebP textures, which the glTF loader reads only through an extension
// that not every web view can decode. The rewrite turns each WebP picture into a PNG inside the
// file, so the loader sees a plain textured model; the daemon's file itself is never changed.
import { paddedLength, readGlbChunks, writeGlbPieces, type BufferPiece } from "./glbContainer";
import { pageWebpToPng, type WebpToPng } from "./webpToPng";

const WEBP_EXTENSION = "EXT_texture_webp";

type Entry = Record<string, unknown>;
const entries = (value: unknown): Entry[] => (Array.isArray(value) ? (value as Entry[]) : []);
const isObject = (value: unknown): value is Entry => typeof value === "object" && value !== null && !Array.isArray(value);
const webpExtensionOf = (texture: Entry): Entry | null => {
  const extensions = texture.extensions;
  return isObject(extensions) && isObject(extensions[WEBP_EXTENSION]) ? extensions[WEBP_EXTENSION] : null;
};

function withoutWebpExtension(texture: Entry): Entry {
  const extension = webpExtensionOf(texture);
  if (extension === null || extension.source === undefined) return texture;
  const { [WEBP_EXTENSION]: _dropped, ...others } = texture.extensions as Entry;
  const { extensions: _all, ...rest } = texture;
  return Object.keys(others).length > 0 ? { ...rest, source: extension.source, extensions: others } : { ...rest, source: extension.source };
}

function dropFromList(document: Entry, key: "extensionsUsed" | "extensionsRequired") {
  if (!Array.isArray(document[key])) return;
  const left = (document[key] as unknown[]).filter((name) => name !== WEBP_EXTENSION);
  if (left.length > 0) document[key] = left;
  else delete document[key];
}

async function rewrite(bytes: Uint8Array, convert: WebpToPng): Promise<Uint8Array | null> {
  const chunks = readGlbChunks(bytes);
  if (chunks === null || chunks.json === null) return null;
  const document = JSON.parse(new TextDecoder().decode(chunks.json)) as unknown;
  if (!isObject(document)) return null;
  const images = entries(document.images);
  const textures = entries(document.textures);
  const webpImages = images.flatMap((image, index) => (isObject(image) && image.mimeType === "image/webp" ? [index] : []));
  if (webpImages.length === 0 && !textures.some((texture) => isObject(texture) && webpExtensionOf(texture) !== null)) return null;

  const old = chunks.bin;
  const oldViews = entries(document.bufferViews);
  const views = [...oldViews];
  const newImages = [...images];
  // The new buffer: the old one, then each PNG at the next multiple of four.
  const pieces: BufferPiece[] = [{ at: 0, bytes: old }];
  const sources: Uint8Array[] = [];
  for (const index of webpImages) {
    const bufferView = images[index]!.bufferView;
    if (bufferView === undefined) return null;
    const view = oldViews[bufferView as number]!;
    const start = (view.byteOffset as number | undefined) ?? 0;
    sources.push(old.subarray(start, start + (view.byteLength as number)));
  }
  // All pictures are converted at once (the conversion bounds how many run together); they
  // are placed in index order.
  const converted = await Promise.all(sources.map((webp) => convert(webp)));
  let free = paddedLength(old.length);
  for (const [order, index] of webpImages.entries()) {
    const { uri: _uri, ...image } = images[index]!;
    const png = converted[order]!;
    newImages[index] = { ...image, bufferView: views.length, mimeType: "image/png" };
    views.push({ buffer: 0, byteOffset: free, byteLength: png.length });
    pieces.push({ at: free, bytes: png });
    free = paddedLength(free + png.length);
  }

  if (webpImages.length > 0) {
    document.images = newImages;
    document.bufferViews = views;
  }
  if (Array.isArray(document.textures)) document.textures = textures.map((t) => (isObject(t) ? withoutWebpExtension(t) : t));
  dropFromList(document, "extensionsUsed");
  dropFromList(document, "extensionsRequired");
  const buffers = entries(document.buffers);
  if (buffers.length > 0) document.buffers = [{ ...buffers[0], byteLength: free }, ...buffers.slice(1)];

  return writeGlbPieces(document, free, pieces);
}

/** An equivalent GLB whose WebP pictures are PNG pictures; the bytes as they came when anything goes wrong. */
export async function rewriteGlbWebpTextures(bytes: Uint8Array, convert: WebpToPng = pageWebpToPng): Promise<Uint8Array> {
  try {
    return (await rewrite(bytes, convert)) ?? bytes;
  } catch {
    return bytes;
  }
}
