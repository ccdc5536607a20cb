// Turning a model's WebP pictures into PNG ones. Encoding a large PNG takes the page's thread
// for hundreds of milliseconds, so the pictures go to module workers, a few at once, each
// drawing on a canvas of its own. Where the engine has no canvas in workers, or no worker
// starts, the page's canvas does the work, as it does for a picture a worker could not convert.
import { canvasCodec, type ImageCodec } from "@/core/media/shrinkImage";

/** The PNG bytes of a WebP picture; rejects when the picture cannot be read or written. */
export type WebpToPng = (webp: Uint8Array) => Promise<Uint8Array>;

export interface PngJob {
  id: number;
  webp: ArrayBuffer;
}

/**
 * A worker's answer: the PNG, or why there is none. "unsupported": this engine cannot draw or
 * encode in a worker, so no worker is asked again; "failed": this picture could not be
 * converted there, and the page tries it itself.
 */
export type PngAnswer = { id: number; png: ArrayBuffer } | { id: number; failure: "unsupported" | "failed" };

export type WorkerFactory = () => Worker;

/** Pictures converted at once: enough to use a few cores, few enough to bound the decoded pictures held. */
export const PICTURES_AT_ONCE = 4;

/** The conversion through a codec: decode, draw at the same size, encode. */
export function throughCodec(codec: ImageCodec): WebpToPng {
  return async (webp) => {
    const picture = await codec.decode(webp, "image/webp");
    try {
      const png = await codec.encode(picture, picture.width, picture.height, "image/png");
      if (png === null) throw new Error("this window cannot draw pictures");
      return png;
    } finally {
      picture.release();
    }
  };
}

/** Runs at most `limit` conversions at once; the others wait their turn in order. */
export function limited(convert: WebpToPng, limit: number): WebpToPng {
  let running = 0;
  const waiting: (() => void)[] = [];
  return async (webp) => {
    if (running >= limit) await new Promise<void>((resolve) => waiting.push(resolve));
    else running += 1;
    try {
      return await convert(webp);
    } finally {
      // The turn passes straight to the next waiting conversion, if any.
      const next = waiting.shift();
      if (next) next();
      else running -= 1;
    }
  };
}

interface Waiting {
  webp: Uint8Array;
  /** With the worker's PNG, or null when the page should convert the picture itself. */
  resolve(png: Uint8Array | null): void;
}

/**
 * Converts in at most `atOnce` workers made by `makeWorker`, one picture per worker at a time,
 * and through `page` (as many at once) where workers cannot. Workers are ended as soon as no
 * picture is left for them.
 */
export function inWorkers(makeWorker: WorkerFactory, page: WebpToPng, atOnce: number): WebpToPng {
  const onPage = limited(page, atOnce);
  const waiting: Waiting[] = [];
  const idle: Worker[] = [];
  let busy = 0;
  let broken = false;
  let nextId = 1;

  function giveUp(worker: Worker) {
    broken = true;
    worker.terminate();
    for (const other of idle.splice(0)) other.terminate();
  }

  function make(): Worker | null {
    try {
      return makeWorker();
    } catch {
      broken = true;
      return null;
    }
  }

  function send(worker: Worker, job: Waiting) {
    busy += 1;
    const id = nextId++;
    let settled = false;
    const done = (png: Uint8Array | null, keep: boolean) => {
      if (settled) return;
      settled = true;
      busy -= 1;
      if (keep) idle.push(worker);
      job.resolve(png);
      pump();
    };
    worker.onmessage = (message: MessageEvent<PngAnswer>) => {
      const answer = message.data;
      if (answer.id !== id) return;
      if ("png" in answer) done(new Uint8Array(answer.png), true);
      else if (answer.failure === "failed") done(null, true);
      else {
        giveUp(worker);
        done(null, false);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      // A worker that cannot load, or dies, hands its picture to the page.
      giveUp(worker);
      done(null, false);
    };
    // The worker gets a copy of its own to keep; the page's model stays whole.
    const copy = job.webp.slice();
    const message: PngJob = { id, webp: copy.buffer };
    worker.postMessage(message, [copy.buffer]);
  }

  function pump() {
    while (!broken && waiting.length > 0) {
      const worker = idle.pop() ?? (busy < atOnce ? make() : null);
      if (worker === null) break;
      send(worker, waiting.shift()!);
    }
    if (broken) for (const job of waiting.splice(0)) job.resolve(null);
    if (busy === 0 && waiting.length === 0) for (const worker of idle.splice(0)) worker.terminate();
  }

  return async (webp) => {
    const png = await new Promise<Uint8Array | null>((resolve) => {
      waiting.push({ webp, resolve });
      pump();
    });
    return png ?? onPage(webp);
  };
}

const defaultWorker: WorkerFactory = () =>
  new Worker(new URL("./webpToPngWorker.ts", import.meta.url), { type: "module", name: "pictures" });

/** The page's conversion: in workers where it can, on the page's canvas where not. */
export const pageWebpToPng: WebpToPng =
  typeof Worker === "function"
    ? inWorkers(defaultWorker, throughCodec(canvasCodec), PICTURES_AT_ONCE)
    : limited(throughCodec(canvasCodec), PICTURES_AT_ONCE);
