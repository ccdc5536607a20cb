import { describe, expect, it } from "vitest";
import { heldFile, prepareAttachment, type IncomingFile } from "./prepareAttachment";
import { MAX_IMAGE_BYTES, type DecodedImage, type ImageCodec } from "@/core/media/shrinkImage";

// A picture is described by its bytes: "WxH" then padding to the stated size.
function picture(width: number, height: number, bytes: number): Uint8Array {
  const head = new TextEncoder().encode(`${width}x${height};`);
  const data = new Uint8Array(Math.max(bytes, head.length));
  data.set(head);
  return data;
}

/** Encoded sizes by type and quality, per pixel; the calls it saw. */
function fakeCodec(perPixel: (type: string, quality: number | undefined, round: number) => number, options: { decodeFails?: boolean; cannotDraw?: boolean } = {}) {
  const calls: string[] = [];
  const released: number[] = [];
  let rounds = 0;
  let lastSize = "";
  const codec: ImageCodec = {
    async decode(bytes) {
      if (options.decodeFails) throw new Error("");
      const [width, height] = new TextDecoder().decode(bytes).split(";")[0]!.split("x").map(Number);
      return { width: width!, height: height!, release: () => released.push(1) } satisfies DecodedImage;
    },
    async encode(_image, width, height, type, quality) {
      if (options.cannotDraw) return null;
      const size = `${width}x${height}`;
      if (size !== lastSize) rounds += 1;
      lastSize = size;
      calls.push(`${size} ${type}${quality === undefined ? "" : ` ${quality}`}`);
      // Anything over the limit is refused whatever its size, so larger results need not be allocated.
      return new Uint8Array(Math.min(MAX_IMAGE_BYTES + 1, Math.round(width * height * perPixel(type, quality, rounds))));
    },
  };
  return { codec, calls, released };
}

const prepareIncoming = (file: IncomingFile, codec: ImageCodec, takes = { images: true, files: true }) =>
  prepareAttachment(file, { agentName: "Coder", takesImages: takes.images, takesFiles: takes.files, codec, thumbnailOf: () => "blob:thumb" });
const prepare = (file: { name: string; type: string; bytes: Uint8Array }, codec: ImageCodec, takes = { images: true, files: true }) =>
  prepareIncoming(heldFile(file.name, file.type, file.bytes), codec, takes);

const text = (value: string) => new TextEncoder().encode(value);

describe("prepareAttachment with pictures", () => {
  it.each([
    {
      name: "a large PNG photo is scaled to 1,600 and sent as JPEG at 0.9 when PNG does not fit",
      file: { name: "photo.png", type: "image/png", bytes: picture(3000, 2000, 8_000_000) },
      perPixel: (type: string) => (type === "image/png" ? 1 : 0.5),
      calls: ["1600x1067 image/png", "1600x1067 image/jpeg 0.9"],
      type: "image/jpeg",
    },
    {
      name: "a PNG that fits after scaling stays PNG",
      file: { name: "shot.png", type: "image/png", bytes: picture(3000, 2000, 8_000_000) },
      perPixel: () => 0.5,
      calls: ["1600x1067 image/png"],
      type: "image/png",
    },
    {
      name: "nothing fits at the first size: the scale shrinks by 0.75",
      file: { name: "photo.png", type: "image/png", bytes: picture(3000, 2000, 8_000_000) },
      perPixel: (_type: string, _quality: number | undefined, round: number) => (round === 1 ? 2 : 0.5),
      calls: ["1600x1067 image/png", "1600x1067 image/jpeg 0.9", "1600x1067 image/jpeg 0.75", "1200x800 image/png"],
      type: "image/png",
    },
    {
      name: "a small GIF is sent as it is",
      file: { name: "anim.gif", type: "image/gif", bytes: picture(500, 500, 200_000) },
      perPixel: () => 1,
      calls: [],
      type: "image/gif",
    },
    {
      name: "a small BMP is re-encoded as JPEG at 0.88",
      file: { name: "old.bmp", type: "", bytes: picture(500, 500, 200_000) },
      perPixel: () => 1,
      calls: ["500x500 image/jpeg 0.88"],
      type: "image/jpeg",
    },
  ])("$name", async ({ file, perPixel, calls, type }) => {
    const fake = fakeCodec(perPixel);
    const attachment = await prepare(file, fake.codec);
    expect(fake.calls).toEqual(calls);
    expect(attachment).toMatchObject({ image: true, mimeType: type, thumbnail: "blob:thumb", block: { type: "image", mimeType: type } });
    expect(attachment.weight).toBe((attachment.block as { data: string }).data.length);
    expect(fake.released).toEqual([1]);
  });

  it.each([
    { name: "never small enough", file: { name: "huge.png", type: "image/png", bytes: picture(3000, 2000, 8_000_000) }, fake: fakeCodec(() => 1e6), message: "huge.png: could not make it small enough", encodes: 18 },
    { name: "undecodable", file: { name: "x.png", type: "image/png", bytes: text("not a picture") }, fake: fakeCodec(() => 1, { decodeFails: true }), message: "x.png: not an image this window can read", encodes: 0 },
    { name: "no canvas", file: { name: "x.bmp", type: "image/bmp", bytes: picture(10, 10, 100) }, fake: fakeCodec(() => 1, { cannotDraw: true }), message: "x.bmp: this window cannot draw images", encodes: 0 },
  ])("a picture that fails ($name) is refused with its text", async ({ file, fake, message, encodes }) => {
    await expect(prepare(file, fake.codec)).rejects.toThrow(message);
    expect(fake.calls).toHaveLength(encodes);
  });
});

describe("prepareAttachment with other files", () => {
  const codec = fakeCodec(() => 1).codec;
  it.each([
    {
      name: "an SVG is a text file, not a picture",
      file: { name: "logo.svg", type: "", bytes: text("<svg/>") },
      block: { type: "resource", resource: { uri: "logo.svg", mimeType: "image/svg+xml", text: "<svg/>" } },
      weight: 6,
    },
    {
      name: "a picked markdown file takes its type from the extension",
      file: { name: "notes.MD", type: "", bytes: text("# hi") },
      block: { type: "resource", resource: { uri: "notes.MD", mimeType: "text/markdown", text: "# hi" } },
      weight: 4,
    },
    {
      name: "text of no known type is sent as plain text",
      file: { name: "data", type: "", bytes: text("ä") },
      block: { type: "resource", resource: { uri: "data", mimeType: "text/plain", text: "ä" } },
      weight: 1,
    },
    {
      name: "bytes with a NUL are sent as base64",
      file: { name: "a.txt", type: "text/plain", bytes: Uint8Array.of(104, 0, 105) },
      block: { type: "resource", resource: { uri: "a.txt", mimeType: "text/plain", blob: "aABp" } },
      weight: 4,
    },
  ])("$name", async ({ file, block, weight }) => {
    const attachment = await prepare(file, codec);
    expect(attachment).toMatchObject({ image: false, thumbnail: null, block, weight, size: file.bytes.length });
  });

  it("a 1 MB binary file weighs about 1.33 MB", async () => {
    const bytes = new Uint8Array(1_048_576).fill(0xff);
    expect((await prepare({ name: "blob.bin", type: "", bytes }, codec)).weight).toBe(1_398_104);
  });

  it.each([
    { file: { name: "big.log", type: "", bytes: new Uint8Array(5_000_000).fill(65) }, takes: { images: true, files: true }, message: "big.log is 4.8 MB — a message carries files up to 4 MB" },
    { file: { name: "a.txt", type: "", bytes: text("x") }, takes: { images: true, files: false }, message: "Coder does not take files in a message — only images" },
    { file: { name: "a.txt", type: "", bytes: text("x") }, takes: { images: false, files: false }, message: "Coder does not take files in a message" },
    { file: { name: "p.png", type: "", bytes: picture(1, 1, 10) }, takes: { images: false, files: true }, message: "Coder does not take images in a message" },
  ])("refuses: $message", async ({ file, takes, message }) => {
    await expect(prepare(file, codec, takes)).rejects.toThrow(new Error(message));
  });

  it.each([
    { name: "a size known to be too large is refused unread", size: 5_000_000 as number | null, bytes: 0, message: "big.log is 4.8 MB — a message carries files up to 4 MB", reads: 0 },
    { name: "a size learnt only by reading is refused once read", size: null, bytes: 5_000_000, message: "big.log is 4.8 MB — a message carries files up to 4 MB", reads: 1 },
    { name: "a file that cannot be read says so with its name", size: 10, bytes: -1, message: "big.log could not be read: permission denied", reads: 1 },
  ])("$name", async ({ size, bytes, message, reads }) => {
    let count = 0;
    const read = async () => {
      count += 1;
      if (bytes < 0) throw new Error("permission denied");
      return new Uint8Array(bytes).fill(65);
    };
    await expect(prepareIncoming({ name: "big.log", type: "", size, read }, codec)).rejects.toThrow(new Error(message));
    expect(count).toBe(reads);
  });

  it("a picture that cannot be read says so with its name", async () => {
    const read = async () => Promise.reject(new Error("gone"));
    await expect(prepareIncoming({ name: "cat.png", type: "", size: null, read }, codec)).rejects.toThrow(new Error("cat.png could not be read: gone"));
  });
});
