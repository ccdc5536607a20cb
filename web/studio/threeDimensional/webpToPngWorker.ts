// Converts WebP pictures to PNG away from the page's thread: each is decoded, drawn on a canvas
// of this worker's own at its size and encoded, as the page would do on its own canvas.
import type { PngAnswer, PngJob } from "./webpToPng";

type Outcome = ArrayBuffer | "unsupported" | "failed";

async function convert(webp: ArrayBuffer): Promise<Outcome> {
  if (typeof OffscreenCanvas !== "function" || typeof createImageBitmap !== "function") return "unsupported";
  let picture: ImageBitmap;
  try {
    picture = await createImageBitmap(new Blob([webp], { type: "image/webp" }));
  } catch {
    return "failed";
  }
  try {
    const canvas = new OffscreenCanvas(picture.width, picture.height);
    const context = canvas.getContext("2d");
    if (context === null || typeof canvas.convertToBlob !== "function") return "unsupported";
    context.drawImage(picture, 0, 0);
    const blob = await canvas.convertToBlob({ type: "image/png" });
    // An engine that cannot write PNG here hands back another type.
    if (blob.type !== "image/png") return "unsupported";
    return await blob.arrayBuffer();
  } catch {
    return "failed";
  } finally {
    picture.close();
  }
}

const scope = self as unknown as {
  onmessage: ((message: MessageEvent<PngJob>) => void) | null;
  postMessage(answer: PngAnswer, transfer?: Transferable[]): void;
};

scope.onmessage = async (message) => {
  const { id, webp } = message.data;
  const outcome = await convert(webp);
  if (outcome instanceof ArrayBuffer) scope.postMessage({ id, png: outcome }, [outcome]);
  else scope.postMessage({ id, failure: outcome });
};
