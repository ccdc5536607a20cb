// The rewrite's bookkeeping with a stand-in picture codec; the real decoding and encoding are
// checked in the browser tests.
import { describe, expect, it } from "vitest";
import { buildGlb, TINY_WEBP } from "@/test/daemon/fixtures/glbModels";
import { CHUNK_BIN, CHUNK_JSON, readGlbChunks, writeGlb } from "./glbContainer";
import { rewriteGlbWebpTextures } from "./rewriteGlbWebpTextures";
import { throughCodec, type WebpToPng } from "./webpToPng";

// Seven bytes, so every converted picture needs padding after it.
const FAKE_PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);
const fakeConversion = (png: Uint8Array | null = FAKE_PNG): WebpToPng =>
  throughCodec({
    decode: async (bytes, type) => {
      if (type !== "image/webp" || bytes.length === 0) throw new Error("not a picture");
      return { width: 1, height: 1, release: () => undefined };
    },
    encode: async () => png,
  });

type Doc = Record<string, any>;
function parse(bytes: Uint8Array): { document: Doc; bin: Uint8Array } {
  const chunks = readGlbChunks(bytes)!;
  return { document: JSON.parse(new TextDecoder().decode(chunks.json!)), bin: chunks.bin };
}
function edit(glb: Uint8Array, change: (document: Doc) => void): Uint8Array {
  const { document, bin } = parse(glb);
  change(document);
  return writeGlb(document, bin);
}

describe("rewriting WebP textures", () => {
  it.each([
    ["a model without WebP", buildGlb()],
    ["a WebP picture given by uri", edit(buildGlb(), (d) => {
      d.images = [{ uri: "texture.webp", mimeType: "image/webp" }];
      d.textures = [{ extensions: { EXT_texture_webp: { source: 0 } } }];
    })],
    ["bytes shorter than a header", new Uint8Array([0x67, 0x6c, 0x54, 0x46, 2, 0, 0, 0])],
    ["bytes of another format", new TextEncoder().encode("not a model, just twenty bytes")],
    ["a header without a JSON chunk", buildGlb().slice(0, 12)],
    ["a JSON chunk that does not parse", (() => {
      const glb = buildGlb();
      glb[20] = 0x7d;
      return glb;
    })()],
  ])("gives %s back as it came", async (_what, glb) => {
    expect(await rewriteGlbWebpTextures(glb, fakeConversion())).toBe(glb);
  });

  it("gives the input back when the window cannot encode a picture", async () => {
    const glb = buildGlb({ webpPictures: [TINY_WEBP] });
    expect(await rewriteGlbWebpTextures(glb, fakeConversion(null))).toBe(glb);
  });

  it("moves each WebP picture into a PNG after the old buffer", async () => {
    const glb = edit(buildGlb({ webpPictures: [TINY_WEBP, TINY_WEBP] }), (d) => {
      d.extensionsUsed = ["KHR_materials_unlit", "EXT_texture_webp"];
      d.textures = [{ sampler: 0, extensions: { EXT_texture_webp: { source: 1 }, KHR_texture_transform: {} } }, { source: 0, extensions: { EXT_texture_webp: {} } }];
    });
    const before = parse(glb);
    const out = await rewriteGlbWebpTextures(glb, fakeConversion());
    const { document, bin } = parse(out);

    const views = before.document.bufferViews.length;
    expect(document.bufferViews.length).toBe(views + 2);
    expect(document.images).toEqual([
      { bufferView: views, mimeType: "image/png" },
      { bufferView: views + 1, mimeType: "image/png" },
    ]);
    const oldEnd = Math.ceil(before.bin.length / 4) * 4;
    expect(document.bufferViews.slice(views)).toEqual([
      { buffer: 0, byteOffset: oldEnd, byteLength: 7 },
      { buffer: 0, byteOffset: oldEnd + 8, byteLength: 7 },
    ]);
    expect(bin.slice(oldEnd, oldEnd + 7)).toEqual(FAKE_PNG);
    expect(bin.slice(oldEnd + 8, oldEnd + 15)).toEqual(FAKE_PNG);
    expect(bin.slice(0, before.bin.length)).toEqual(before.bin);
    expect(document.buffers[0].byteLength).toBe(oldEnd + 16);
    expect(bin.length).toBe(oldEnd + 16);
    // The texture with a source loses the extension and keeps the others; one without a source stays.
    expect(document.textures).toEqual([
      { sampler: 0, source: 1, extensions: { KHR_texture_transform: {} } },
      { source: 0, extensions: { EXT_texture_webp: {} } },
    ]);
    expect(document.extensionsUsed).toEqual(["KHR_materials_unlit"]);
    expect(document.extensionsRequired).toBeUndefined();
  });

  it("writes a well-formed container: version 2, padded chunks, JSON padded with blanks", async () => {
    const out = await rewriteGlbWebpTextures(buildGlb({ webpPictures: [TINY_WEBP] }), fakeConversion());
    const view = new DataView(out.buffer, out.byteOffset, out.byteLength);
    expect(view.getUint32(4, true)).toBe(2);
    expect(view.getUint32(8, true)).toBe(out.length);
    const jsonLength = view.getUint32(12, true);
    expect(view.getUint32(16, true)).toBe(CHUNK_JSON);
    expect(jsonLength % 4).toBe(0);
    const json = new TextDecoder().decode(out.subarray(20, 20 + jsonLength));
    expect(json).toMatch(/^\{.*\} *$/s);
    expect(json).not.toContain("\n");
    expect(view.getUint32(20 + jsonLength + 4, true)).toBe(CHUNK_BIN);
    expect(view.getUint32(20 + jsonLength, true) % 4).toBe(0);
    expect(out.length).toBe(20 + jsonLength + 8 + view.getUint32(20 + jsonLength, true));
    const { document } = parse(out);
    expect(document.textures).toEqual([{ source: 0 }]);
    expect(document.extensionsUsed).toBeUndefined();
  });

  it("converts the pictures together and places them in index order whatever order they end in", async () => {
    const first = Uint8Array.from(TINY_WEBP);
    const second = Uint8Array.from(TINY_WEBP);
    second[second.length - 1] = first.at(-1)! ^ 0xff;
    const finish: (() => void)[] = [];
    // Each PNG repeats its WebP's last byte: five times for the first picture, nine for the second.
    const held: WebpToPng = (webp) =>
      new Promise((resolve) => {
        const last = webp.at(-1)!;
        finish.push(() => resolve(new Uint8Array(last === first.at(-1) ? 5 : 9).fill(last)));
      });
    const rewriting = rewriteGlbWebpTextures(buildGlb({ webpPictures: [first, second] }), held);
    expect(finish).toHaveLength(2);
    finish.reverse().forEach((end) => end());
    const { document, bin } = parse(await rewriting);
    const [one, two] = document.images.map((image: { bufferView: number }) => document.bufferViews[image.bufferView]);
    expect([one.byteLength, two.byteLength]).toEqual([5, 9]);
    expect(two.byteOffset).toBe(one.byteOffset + 8);
    expect([...bin.slice(one.byteOffset, one.byteOffset + 5)]).toEqual(new Array(5).fill(first.at(-1)));
    expect([...bin.slice(two.byteOffset, two.byteOffset + 9)]).toEqual(new Array(9).fill(second.at(-1)));
  });

  it("gives the input back when a WebP picture has no buffer view", async () => {
    const glb = edit(buildGlb({ webpPictures: [TINY_WEBP] }), (d) => void (d.images = [{ uri: "t.webp", mimeType: "image/webp" }, ...d.images]));
    expect(await rewriteGlbWebpTextures(glb, fakeConversion())).toBe(glb);
  });
});

describe("reading the container", () => {
  it("keeps what is there of a chunk cut short and takes the last chunk of each kind", () => {
    const glb = buildGlb({ triangles: 8 });
    const cut = readGlbChunks(glb.slice(0, glb.length - 10))!;
    expect(cut.bin.length).toBe(readGlbChunks(glb)!.bin.length - 10);
    const twice = new Uint8Array(glb.length + 12);
    twice.set(glb);
    // A second, empty BIN chunk after the first one.
    new DataView(twice.buffer).setUint32(glb.length + 4, CHUNK_BIN, true);
    expect(readGlbChunks(twice)!.bin.length).toBe(0);
  });
});
