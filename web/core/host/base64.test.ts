import { describe, expect, it } from "vitest";
import { bytesToBase64 } from "./base64";

function bytes(length: number) {
  const out = new Uint8Array(length);
  for (let i = 0; i < length; i++) out[i] = (i * 131 + 7) % 256;
  return out;
}

describe("bytesToBase64", () => {
  it.each([0, 1, 2, 3, 32_767, 32_768, 32_769, 65_537])("matches standard base64 for %d bytes", (length) => {
    const input = bytes(length);
    expect(bytesToBase64(input)).toBe(Buffer.from(input).toString("base64"));
  });

  it("pads as standard base64 does", () => {
    expect(bytesToBase64(new Uint8Array([0xff]))).toBe("/w==");
    expect(bytesToBase64(new Uint8Array([0xfb, 0xff]))).toBe("+/8=");
  });

  // Far more bytes than one call may take as arguments: a conversion in one step would throw.
  it("converts a buffer larger than any single character conversion allows", () => {
    const input = bytes(256 * 1024);
    expect(bytesToBase64(input)).toBe(Buffer.from(input).toString("base64"));
  });
});
