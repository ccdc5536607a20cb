import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { fileKind, isViewable, generationDate } from "./galleryTexts";

describe("gallery texts", () => {
  const zone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = "Europe/Lisbon";
  });
  afterAll(() => {
    process.env.TZ = zone;
  });

  it.each([
    [0, "1 January 1970 · 01:00"],
    [1_746_086_400, "1 May 2025 · 09:00"],
    [1_735_689_599, "31 December 2024 · 23:59"],
    [1_709_251_200 + 5 * 60, "1 March 2024 · 00:05"],
  ])("%i reads %s in Lisbon", (seconds, text) => expect(generationDate(seconds)).toBe(text));

  it.each([
    ["model/gltf-binary", "3D"],
    ["image/png", "Image"],
    ["audio/mpeg", "Audio"],
    ["video/webm", "Video"],
    ["application/json", "File"],
    ["", "File"],
  ])("%s is shown as %s", (mediaType, kind) => expect(fileKind(mediaType)).toBe(kind));

  it.each([
    ["model/gltf-binary", true],
    ["image/webp", true],
    ["video/mp4", true],
    ["audio/wav", false],
    ["model/gltf+json", false],
  ])("%s opens in place: %s", (mediaType, viewable) => expect(isViewable(mediaType)).toBe(viewable));
});
