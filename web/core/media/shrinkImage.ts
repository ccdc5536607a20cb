// Fitting a picture into what one message may carry: at most 1,600 pixels on its longer side and
// 1 MiB encoded, shrinking in rounds until an encoding fits.

export const MAX_IMAGE_SIDE = 1600;
export const MAX_IMAGE_BYTES = 1_048_576;
export const SHRINK_ROUNDS = 6;
const ROUND_FACTOR = 0.75;

export interface DecodedImage {
  readonly width: number;
  readonly height: number;
  /** What a canvas draws (absent in fakes). */
  readonly source?: CanvasImageSource;
  release(): void;
}

/** Decoding and drawing pictures; the window's own canvas in the page, a fake in tests. */
export interface ImageCodec {
  decode(bytes: Uint8Array, mimeType: string): Promise<DecodedImage>;
  /** The picture drawn at this size and encoded; null when the window cannot draw. */
  encode(image: DecodedImage, width: number, height: number, mimeType: string, quality?: number): Promise<Uint8Array | null>;
}

export interface ShrunkImage {
  bytes: Uint8Array;
  mimeType: string;
}

const keptAsTheyAre = new Set(["image/png", "image/jpeg", "image/gif", "image/webp"]);

type Encoding = readonly [type: string, quality: number | undefined];
const pngEncodings: readonly Encoding[] = [["image/png", undefined], ["image/jpeg", 0.9], ["image/jpeg", 0.75]];
const otherEncodings: readonly Encoding[] = [["image/jpeg", 0.88], ["image/jpeg", 0.72]];

export async function shrinkImage(bytes: Uint8Array, mimeType: string, codec: ImageCodec): Promise<ShrunkImage> {
  const image = await codec.decode(bytes, mimeType);
  try {
    const longer = Math.max(image.width, image.height);
    if (keptAsTheyAre.has(mimeType) && longer <= MAX_IMAGE_SIDE && bytes.length <= MAX_IMAGE_BYTES) return { bytes, mimeType };
    const encodings = mimeType === "image/png" ? pngEncodings : otherEncodings;
    let scale = Math.min(1, MAX_IMAGE_SIDE / longer);
    for (let round = 0; round < SHRINK_ROUNDS; round += 1) {
      const width = Math.max(1, Math.round(image.width * scale));
      const height = Math.max(1, Math.round(image.height * scale));
      for (const [type, quality] of encodings) {
        const encoded = await codec.encode(image, width, height, type, quality);
        if (encoded === null) throw new Error("this window cannot draw images");
        if (encoded.length <= MAX_IMAGE_BYTES) return { bytes: encoded, mimeType: type };
      }
      scale *= ROUND_FACTOR;
    }
    throw new Error("could not make it small enough");
  } finally {
    image.release();
  }
}

/** The window's own decoder and canvas. */
export const canvasCodec: ImageCodec = {
  async decode(bytes, mimeType) {
    const bitmap = await createImageBitmap(new Blob([bytes as BlobPart], { type: mimeType }));
    return { width: bitmap.width, height: bitmap.height, source: bitmap, release: () => bitmap.close() };
  },
  async encode(image, width, height, mimeType, quality) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    if (!context || !image.source) return null;
    context.imageSmoothingQuality = "high";
    context.drawImage(image.source, 0, 0, width, height);
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, mimeType, quality));
    // Some windows fall back to PNG for a type they cannot write; that is not the asked encoding.
    if (!blob || blob.type !== mimeType) return null;
    return new Uint8Array(await blob.arrayBuffer());
  },
};
