import { describe, expect, it } from "vitest";
import { classifyContent } from "./classify";

const text = (value: string) => new TextEncoder().encode(value);

describe("what the viewer makes of a payload", () => {
  it.each([
    ["notes.MD", "application/octet-stream", text("# hi"), { kind: "markdown", text: "# hi" }],
    ["notes.txt", "text/markdown; charset=utf-8", text("x"), { kind: "markdown", text: "x" }],
    ["a.txt", "text/plain", Uint8Array.of(104, 0, 105), { kind: "binary", contentType: "text/plain" }],
    ["a.txt", "text/plain", Uint8Array.of(0xc3, 0x28), { kind: "binary", contentType: "text/plain" }],
    ["a.ts", "", text("const a = 1;"), { kind: "text", text: "const a = 1;" }],
    ["x.pdf", "text/html", text("<script>alert(1)</script>"), { kind: "pdf" }],
    ["doc", " Application/PDF ", text("%PDF"), { kind: "pdf" }],
    ["LOGO.SVG", "text/xml", text("<svg/>"), { kind: "image", mimeType: "image/svg+xml" }],
    ["pic.JPG", "application/octet-stream", Uint8Array.of(0xff), { kind: "image", mimeType: "image/png" }],
    ["blob", "image/webp", Uint8Array.of(1), { kind: "image", mimeType: "image/webp" }],
    ["data.bin", "", Uint8Array.of(0xff, 0xfe), { kind: "binary", contentType: "" }],
  ])("%s typed %j", (name, type, bytes, expected) => {
    expect(classifyContent(name, type, bytes)).toEqual(expected);
  });
});
