import { describe, expect, it } from "vitest";
import type { Artifact } from "@/core/records/conversations";
import { clipForm, clipLine } from "./clipForms";

const file = (fileName: string, mediaType: string, sizeBytes = 4_000): Artifact => ({
  index: 0,
  fileName,
  mediaType,
  sizeBytes,
  url: `/api/artifacts/g/${fileName}`,
});

describe("how a clip is shown", () => {
  it.each([
    ["one video by its type", [file("clip.mp4", "video/mp4", 2_500_000)], "video", "clip.mp4 · 3 MB"],
    ["one WebM by its name in any case, whatever its type says", [file("CLIP.WEBM", "application/octet-stream", 943)], "video", "CLIP.WEBM · 943 B"],
    ["three pictures", [file("a.png", "image/png"), file("b.png", "image/png"), file("c.png", "image/png")], "frames", "3 frames · 12 KB"],
    ["one picture", [file("a.png", "image/png", 900)], "frames", "1 frame · 900 B"],
    ["a video among pictures plays as frames", [file("clip.webm", "video/webm"), file("a.png", "image/png")], "frames", "2 frames · 8 KB"],
    ["two videos play as frames", [file("a.webm", "video/webm"), file("b.webm", "video/webm")], "frames", "2 frames · 8 KB"],
    ["no files", [], "none", "0 frames · 0 B"],
  ] as const)("%s", (_case, artifacts, form, line) => {
    expect(clipForm(artifacts)).toBe(form);
    expect(clipLine(artifacts)).toBe(line);
  });
});
