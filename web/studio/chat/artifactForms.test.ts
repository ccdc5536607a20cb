import { describe, expect, it } from "vitest";
import type { Artifact } from "@/core/records/conversations";
import { artifactForm, isFlipBook } from "./artifactForms";

const file = (mediaType: string, fileName = "f"): Artifact => ({ index: 0, mediaType, fileName, sizeBytes: 1, url: `/a/${fileName}` });
const images = (count: number) => Array.from({ length: count }, (_, i) => file("image/png", `${i}.png`));

describe("artifact forms", () => {
  it.each([
    [file("image/webp"), "image"],
    [file("video/webm"), "video"],
    [file("audio/wav"), "audio"],
    [file("model/gltf-binary"), "model"],
    [file("application/octet-stream", "Robot.GLB"), "model"],
    [file("text/plain", "notes.txt"), "file"],
    [file("", "nothing"), "file"],
  ])("%o is shown as %s", (artifact, form) => expect(artifactForm(artifact)).toBe(form));

  it.each([
    ["five pictures play as a clip", images(5), true],
    ["four pictures show one by one", images(4), false],
    ["five pictures and a text file show one by one", [...images(5), file("text/plain")], false],
    ["nothing at all", [], false],
  ])("%s", (_name, artifacts, flip) => expect(isFlipBook(artifacts)).toBe(flip));
});
