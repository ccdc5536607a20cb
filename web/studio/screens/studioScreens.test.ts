import { describe, expect, it } from "vitest";
import { selectionSlotOf } from "@/core/store/fleet/selections";
import { mediaTabs } from "./mediaTabs";
import { idleSubline, studioScreenValues } from "./studioScreens";

describe("media screen values", () => {
  it.each(Object.entries(studioScreenValues))("%s fills the slot its model row selects into", (_screen, values) => {
    expect(selectionSlotOf(values.modality)).toBe(values.slot);
  });

  it("has one tab per media screen, in the studio's order", () => {
    expect(mediaTabs.map((t) => t.value).sort()).toEqual(Object.keys(studioScreenValues).sort());
    expect(mediaTabs.map((t) => t.label)).toEqual(["Images", "Video", "3D", "Music", "Voice", "Transcribe"]);
  });

  it.each([
    ["image", null, "Choose a model above"],
    ["image", { identifier: "comfyui/flux-schnell", node: "ada" }, "Rendering on flux-schnell · ada"],
    ["video", { identifier: "comfyui/ltx-video", node: "ada" }, "Rendering on ltx-video · ada"],
    ["music", { identifier: "ace-step", node: "ada" }, "Rendering on ace-step · ada"],
    ["voice", { identifier: "kokoro", node: "bob" }, "Speaking with kokoro · bob"],
    ["speechToText", { identifier: "a/b/whisper", node: "c" }, "Listening with b/whisper · c"],
  ] as const)("%s subline with %o", (screen, selected, line) => {
    expect(idleSubline(studioScreenValues[screen], selected)).toBe(line);
  });
});
