// Which photos are sent as they are and which are scaled and re-encoded, with a stand-in codec;
// the real canvas work is checked in the browser tests.
import { describe, expect, it } from "vitest";
import type { ImageCodec } from "@/core/media/shrinkImage";
import { photoMediaType, prepareLiftPhoto } from "./prepareLiftPhoto";

const MiB = 1024 * 1024;
interface Encoded {
  width: number;
  height: number;
  type: string;
  quality?: number;
}

function codecFor(size: { width: number; height: number } | null, canEncode = true) {
  const encoded: Encoded[] = [];
  const decoded: string[] = [];
  const codec: ImageCodec = {
    decode: async (_bytes, type) => {
      decoded.push(type);
      if (size === null) throw new Error("not a picture");
      return { ...size, release: () => undefined };
    },
    encode: async (_image, width, height, type, quality) => {
      encoded.push({ width, height, type, quality });
      return canEncode ? new Uint8Array(10) : null;
    },
  };
  return { codec, encoded, decoded };
}

describe("preparing a photo", () => {
  it.each([
    ["cat.JPG", "image/jpeg"],
    ["cat.jpeg", "image/jpeg"],
    ["cat.Webp", "image/webp"],
    ["cat.png", "image/png"],
    ["cat.gif", "image/png"],
    ["cat", "image/png"],
  ])("reads %s as %s", (name, type) => {
    expect(photoMediaType(name)).toBe(type);
  });

  it.each([
    ["a 4,000 by 3,000 photo", 2 * MiB, { width: 4000, height: 3000 }, { width: 1536, height: 1152 }],
    ["a tall 1,000 by 3,073 photo", MiB, { width: 1000, height: 3073 }, { width: 500, height: 1536 }],
    ["a 4 MiB photo of 1,200 by 900", 4 * MiB, { width: 1200, height: 900 }, { width: 1200, height: 900 }],
    ["a 3,000 by 1 photo", MiB, { width: 3000, height: 1 }, { width: 1536, height: 1 }],
  ])("re-encodes %s as JPEG under its own name", async (_what, length, size, expected) => {
    const { codec, encoded } = codecFor(size);
    const photo = await prepareLiftPhoto("vase.png", new Uint8Array(length), codec);
    expect(encoded).toEqual([{ ...expected, type: "image/jpeg", quality: 0.9 }]);
    expect(photo).toMatchObject({ name: "vase.png", mediaType: "image/jpeg", bytes: new Uint8Array(10) });
    expect(photo!.previewUrl).toMatch(/^blob:/);
  });

  it.each([
    ["a 2 MiB photo of 1,200 by 900", 2 * MiB, { width: 1200, height: 900 }],
    ["a photo of exactly 3 MiB and 1,536 px", 3 * MiB, { width: 1536, height: 1536 }],
  ])("sends %s unchanged", async (_what, length, size) => {
    const bytes = new Uint8Array(length);
    const { codec, encoded, decoded } = codecFor(size);
    const photo = await prepareLiftPhoto("vase.webp", bytes, codec);
    expect(encoded).toEqual([]);
    expect(decoded).toEqual(["image/webp"]);
    expect(photo!.bytes).toBe(bytes);
    expect(photo).toMatchObject({ name: "vase.webp", mediaType: "image/webp" });
    expect(photo!.previewUrl).toMatch(/^blob:/);
  });

  it("sends a small photo this window cannot decode as it is, without a preview", async () => {
    const bytes = new Uint8Array(3 * MiB);
    const photo = await prepareLiftPhoto("raw.jpg", bytes, codecFor(null).codec);
    expect(photo!.bytes).toBe(bytes);
    expect({ ...photo, bytes: null }).toEqual({ name: "raw.jpg", bytes: null, mediaType: "image/jpeg", previewUrl: "" });
  });

  it.each([
    ["a large photo this window cannot decode", codecFor(null).codec],
    ["a large photo when the window cannot draw", codecFor({ width: 4000, height: 3000 }, false).codec],
  ])("refuses %s", async (_what, codec) => {
    expect(await prepareLiftPhoto("raw.jpg", new Uint8Array(3 * MiB + 1), codec)).toBeNull();
  });
});
