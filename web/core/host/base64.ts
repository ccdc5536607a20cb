const base64Piece = 32_768;

// Converted in pieces: one character list for a whole multi-megabyte buffer overflows the stack.
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let start = 0; start < bytes.length; start += base64Piece) {
    binary += String.fromCharCode(...bytes.subarray(start, start + base64Piece));
  }
  return btoa(binary);
}

const fromBase64 = (Uint8Array as { fromBase64?: (text: string) => Uint8Array }).fromBase64?.bind(Uint8Array);

/** Standard base64 to bytes; text that is not base64 throws. */
export function base64ToBytes(text: string): Uint8Array {
  // The engine's own decoder, where it has one, is many times faster on megabytes of output.
  if (fromBase64) return fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
