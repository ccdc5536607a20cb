// The binary glTF container: a 12-byte header, then chunks of a length, a type and the data,
// each padded to a multiple of four bytes. All numbers are unsigned 32-bit little-endian.

export const GLB_MAGIC = 0x46546c67; // "glTF"
export const CHUNK_JSON = 0x4e4f534a; // "JSON"
export const CHUNK_BIN = 0x004e4942; // "BIN\0"

export const paddedLength = (length: number) => Math.ceil(length / 4) * 4;

export interface GlbChunks {
  /** The last JSON chunk's bytes, or null when the file has none. */
  json: Uint8Array | null;
  /** The last BIN chunk's bytes; empty when the file has none. */
  bin: Uint8Array;
}

/** The chunks of a GLB file, or null when the bytes do not start like one. A chunk cut short by the end of the file keeps what is there. */
export function readGlbChunks(bytes: Uint8Array): GlbChunks | null {
  if (bytes.length < 12) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (view.getUint32(0, true) !== GLB_MAGIC) return null;
  let json: Uint8Array | null = null;
  let bin: Uint8Array = new Uint8Array(0);
  let offset = 12;
  while (offset + 8 <= bytes.length) {
    const length = view.getUint32(offset, true);
    const type = view.getUint32(offset + 4, true);
    const data = bytes.subarray(offset + 8, Math.min(offset + 8 + length, bytes.length));
    if (type === CHUNK_JSON) json = data;
    else if (type === CHUNK_BIN) bin = data;
    offset += 8 + paddedLength(length);
  }
  return { json, bin };
}

/** Bytes placed at an offset of a buffer. */
export interface BufferPiece {
  at: number;
  bytes: Uint8Array;
}

/** A GLB file of a document and a buffer; the document is padded with blanks, the buffer with zero bytes. */
export function writeGlb(document: unknown, buffer: Uint8Array): Uint8Array {
  return writeGlbPieces(document, buffer.length, [{ at: 0, bytes: buffer }]);
}

/**
 * A GLB file of a document and a buffer of `length` bytes made of pieces, zero bytes between
 * them: the pieces are written straight into the file, so a large buffer is copied only once.
 */
export function writeGlbPieces(document: unknown, length: number, pieces: readonly BufferPiece[]): Uint8Array {
  const text = new TextEncoder().encode(JSON.stringify(document));
  const jsonLength = paddedLength(text.length);
  const binLength = paddedLength(length);
  const total = 12 + 8 + jsonLength + 8 + binLength;
  const out = new Uint8Array(total);
  const view = new DataView(out.buffer);
  view.setUint32(0, GLB_MAGIC, true);
  view.setUint32(4, 2, true);
  view.setUint32(8, total, true);
  view.setUint32(12, jsonLength, true);
  view.setUint32(16, CHUNK_JSON, true);
  out.set(text, 20);
  out.fill(0x20, 20 + text.length, 20 + jsonLength);
  const binAt = 20 + jsonLength;
  view.setUint32(binAt, binLength, true);
  view.setUint32(binAt + 4, CHUNK_BIN, true);
  for (const { at, bytes } of pieces) out.set(bytes, binAt + 8 + at);
  return out;
}
