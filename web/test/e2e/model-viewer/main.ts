// A page that puts the photo preparation, the texture rewrite and the viewer's drawing within
// reach of browser tests and benchmarks, with pictures and models made in the page itself.
import { createElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { canvasCodec } from "@/core/media/shrinkImage";
import { GlbViewer } from "@/studio/threeDimensional/GlbViewer";
import { readGlbChunks } from "@/studio/threeDimensional/glbContainer";
import { prepareLiftPhoto } from "@/studio/threeDimensional/prepareLiftPhoto";
import { rewriteGlbWebpTextures } from "@/studio/threeDimensional/rewriteGlbWebpTextures";
import { throughCodec } from "@/studio/threeDimensional/webpToPng";
import { buildGlb, truncatedGlb, type GlbOptions } from "@/test/daemon/fixtures/glbModels";

/** A picture of this size and type; noisy pictures compress badly, as photos do. */
async function picture(width: number, height: number, type: string, noisy = false): Promise<Uint8Array> {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d")!;
  if (noisy) {
    const pixels = context.createImageData(width, height);
    let seed = 7;
    for (let i = 0; i < pixels.data.length; i += 1) {
      seed = (seed * 1_103_515_245 + 12_345) >>> 0;
      pixels.data[i] = i % 4 === 3 ? 255 : seed >>> 24;
    }
    context.putImageData(pixels, 0, 0);
  } else {
    context.fillStyle = "#2a7";
    context.fillRect(0, 0, width, height);
    context.fillStyle = "#e52";
    context.fillRect(0, 0, width / 2, height / 2);
  }
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, 0.92));
  if (!blob || blob.type !== type) throw new Error(`this browser cannot write ${type}`);
  return new Uint8Array(await blob.arrayBuffer());
}

/** Bytes grown with trailing zeros to a length, as a large file of the same picture. */
function grown(bytes: Uint8Array, length: number): Uint8Array {
  const out = new Uint8Array(Math.max(length, bytes.length));
  out.set(bytes);
  return out;
}

async function sizeOf(bytes: Uint8Array, type: string) {
  const decoded = await canvasCodec.decode(bytes, type);
  decoded.release();
  return { width: decoded.width, height: decoded.height };
}

/** A model textured with WebP pictures of the size given, made in the page; with `totalBytes`, its mesh fills the file up to about that size. */
async function webpModel(pictures: number, side: number, triangles = 2, noisy = false, totalBytes = 0) {
  const webp = await Promise.all(Array.from({ length: pictures }, () => picture(side, side, "image/webp", noisy)));
  const pictureBytes = webp.reduce((sum, bytes) => sum + bytes.length, 0);
  // A triangle takes 36 bytes of positions and 24 of texture coordinates.
  const filling = Math.max(triangles, Math.floor((totalBytes - pictureBytes) / 60));
  return buildGlb({ triangles: filling, webpPictures: webp });
}

const models = new Map<string, Uint8Array>();

/** Workers started for picture conversion, counted as the page starts them. */
let pictureWorkers = 0;
const PageWorker = window.Worker;
window.Worker = class extends PageWorker {
  constructor(url: string | URL, options?: WorkerOptions) {
    super(url, options);
    if (options?.name === "pictures") pictureWorkers += 1;
  }
};

/** A hash of a PNG's pixels, to compare pictures without carrying them out of the page. */
async function pixelHash(png: Uint8Array): Promise<number> {
  const decoded = await canvasCodec.decode(png, "image/png");
  const canvas = document.createElement("canvas");
  canvas.width = decoded.width;
  canvas.height = decoded.height;
  const context = canvas.getContext("2d")!;
  context.drawImage(decoded.source!, 0, 0);
  decoded.release();
  let hash = 0x811c9dc5;
  for (const byte of context.getImageData(0, 0, canvas.width, canvas.height).data) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
  return hash;
}

let column: HTMLElement | null = null;
let root: Root | null = null;
/** The page holds no style sheet: each viewer's box gets its own height here. */
const VIEWER_ROW = 360;

const canvasOf = (index: number) => column?.querySelectorAll('[data-testid="glb-viewer"]')[index]?.querySelector("canvas") ?? null;

const harness = {
  async preparePhoto(name: string, width: number, height: number, type: string, length: number) {
    const bytes = grown(await picture(width, height, type, true), length);
    const photo = await prepareLiftPhoto(name, bytes);
    if (photo === null) return null;
    const preview = photo.previewUrl === "" ? null : await fetch(photo.previewUrl).then((r) => r.blob()).then((b) => b.size);
    return {
      name: photo.name,
      mediaType: photo.mediaType,
      unchanged: photo.bytes === bytes,
      length: photo.bytes.length,
      size: await sizeOf(photo.bytes, photo.mediaType),
      previewLength: preview,
    };
  },
  async prepareNoPicture(name: string, length: number) {
    const photo = await prepareLiftPhoto(name, new Uint8Array(length).fill(0x41));
    return photo && { ...photo, bytes: photo.bytes.length };
  },
  /** Makes a model under a name for the calls below; its length. */
  async makeModel(name: string, kind: "plain" | "webp" | "truncated" | "outside", options: GlbOptions & { pictures?: number; side?: number; noisy?: boolean; totalBytes?: number } = {}) {
    const bytes =
      kind === "webp"
        ? await webpModel(options.pictures ?? 1, options.side ?? 8, options.triangles, options.noisy, options.totalBytes)
        : kind === "truncated"
          ? truncatedGlb()
          : kind === "outside"
            ? buildGlb({ externalUri: "http://127.0.0.1:9/outside.bin" })
            : buildGlb(options);
    models.set(name, bytes);
    return bytes.length;
  },
  /** Rewrites a model; what came out: its images, textures and extension lists, and whether its PNGs decode to the WebP pictures' sizes. */
  async rewrite(name: string) {
    const input = models.get(name)!;
    const workersBefore = pictureWorkers;
    const started = performance.now();
    const output = await rewriteGlbWebpTextures(input);
    const milliseconds = performance.now() - started;
    const chunks = readGlbChunks(output)!;
    const document = JSON.parse(new TextDecoder().decode(chunks.json!));
    const pngSizes = [];
    for (const image of document.images ?? []) {
      if (image.mimeType !== "image/png") continue;
      const view = document.bufferViews[image.bufferView];
      pngSizes.push(await sizeOf(chunks.bin.subarray(view.byteOffset, view.byteOffset + view.byteLength), "image/png"));
    }
    const workers = pictureWorkers - workersBefore;
    return { unchanged: output === input, length: output.length, milliseconds, document, pngSizes, inputLength: input.length, workers };
  },
  /** The pixels of each picture of a model rewritten in workers and on the page's own canvas, as hashes. */
  async rewrittenPixels(name: string) {
    const input = models.get(name)!;
    const hashes = async (output: Uint8Array) => {
      const chunks = readGlbChunks(output)!;
      const document = JSON.parse(new TextDecoder().decode(chunks.json!));
      return Promise.all(
        (document.images as { bufferView: number }[]).map(({ bufferView }) => {
          const view = document.bufferViews[bufferView];
          return pixelHash(chunks.bin.subarray(view.byteOffset, view.byteOffset + view.byteLength));
        }),
      );
    };
    return {
      inWorkers: await hashes(await rewriteGlbWebpTextures(input)),
      onPage: await hashes(await rewriteGlbWebpTextures(input, throughCodec(canvasCodec))),
    };
  },
  /** Shows a model in a box of the viewer's size; resolves with its state and the time from the bytes to it. */
  async show(name: string) {
    const { startGlbView } = await import("@/studio/threeDimensional/glbScene");
    const box = document.createElement("div");
    box.style.cssText = "position:relative;width:480px;height:320px";
    document.body.replaceChildren(box);
    const started = performance.now();
    const bytes = new Blob([models.get(name)! as BlobPart]);
    return new Promise<{ state: string; milliseconds: number; hadCanvas: boolean; canvasRemoved: boolean }>((resolve) => {
      let stop = () => undefined as void;
      stop = startGlbView(box, bytes, "#101013", (state) => {
        const milliseconds = performance.now() - started;
        const hadCanvas = box.querySelector("canvas") !== null;
        // The viewer asks for its first frame just after "ready": that frame is drawn, and the
        // view is torn down in the next one.
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            stop();
            resolve({ state, milliseconds, hadCanvas, canvasRemoved: box.querySelector("canvas") === null });
          }),
        );
      });
    });
  },
  /** Shows `count` viewers of a model one under the other in a column one window high that scrolls. */
  async showMany(name: string, count: number) {
    root?.unmount();
    column = document.createElement("div");
    column.style.cssText = "height:100vh;overflow-y:auto";
    document.body.replaceChildren(column);
    root = createRoot(column);
    const bytes = models.get(name)!;
    const rows = Array.from({ length: count }, (_, index) =>
      createElement("div", { key: index, style: { height: VIEWER_ROW - 40, marginBottom: 40, display: "grid" } }, createElement(GlbViewer, { bytes })),
    );
    root.render(rows);
  },
  /** Scrolls the column so that the viewer of this index is at its top. */
  async scrollTo(index: number) {
    column!.scrollTop = index * VIEWER_ROW;
  },
  /** Each viewer's state, whether it has a drawing surface, and whether that surface's context is alive. */
  async viewers() {
    return [...column!.querySelectorAll<HTMLElement>('[data-testid="glb-viewer"]')].map((viewer, index) => {
      const canvas = canvasOf(index);
      return { state: viewer.dataset.state, canvas: canvas !== null, live: canvas !== null && canvas.getContext("webgl2")?.isContextLost() === false };
    });
  },
  /** Takes the drawing context of a viewer away, as the browser does when too many are alive. */
  async loseContext(index: number) {
    canvasOf(index)!.getContext("webgl2")!.getExtension("WEBGL_lose_context")!.loseContext();
  },
  /** The face size of the environment that the viewer lights its models with. */
  async environmentFace() {
    const [{ SmallEnvironmentGenerator }, { WebGLRenderer }, { RoomEnvironment }] = await Promise.all([
      import("@/studio/threeDimensional/roomEnvironment"),
      import("three"),
      import("three/addons/environments/RoomEnvironment.js"),
    ]);
    const renderer = new WebGLRenderer();
    const generator = new SmallEnvironmentGenerator(renderer);
    const face = generator.fromScene(new RoomEnvironment(), 0.04).texture.mipmaps[0]!.width as number;
    generator.dispose();
    renderer.dispose();
    renderer.forceContextLoss();
    return face;
  },
  /**
   * The environment prefiltered in one context, read back, uploaded into another and read back
   * from there: each level's texels per face, whether both readings agree, and whether the light
   * differs from face to face.
   */
  async environmentRoundTrip() {
    const [{ SmallEnvironmentGenerator, readEnvironment, uploadEnvironment }, { WebGLRenderer }, { RoomEnvironment }] = await Promise.all([
      import("@/studio/threeDimensional/roomEnvironment"),
      import("three"),
      import("three/addons/environments/RoomEnvironment.js"),
    ]);
    const first = new WebGLRenderer();
    const generator = new SmallEnvironmentGenerator(first);
    const made = readEnvironment(first, generator.fromScene(new RoomEnvironment(), 0.04))!;
    const second = new WebGLRenderer();
    const again = readEnvironment(second, uploadEnvironment(second, made))!;
    generator.dispose();
    for (const renderer of [first, second]) {
      renderer.dispose();
      renderer.forceContextLoss();
    }
    const sum = (data: Float32Array) => data.reduce((total, value) => total + value, 0);
    return {
      texelsPerFace: made.map((faces) => faces[0]!.length / 4),
      same: made.every((faces, level) => faces.every((data, face) => data.every((value, at) => value === again[level]![face]![at]))),
      faceLight: new Set(made[0]!.map(sum)).size,
    };
  },
  webgl: () => document.createElement("canvas").getContext("webgl2") !== null,
};

Object.assign(window, { harness });
