// @vitest-environment jsdom
// Every media screen lists its results newest first; a new result must leave the cards of the
// earlier ones mounted (their video playing on, their viewer keeping its model, their state).
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import type { ComponentType } from "react";
import { afterEach, describe, expect, it } from "vitest";
import {
  CAPABILITY_KIND_IMAGE_GENERATION,
  CAPABILITY_KIND_MODEL_3D_GENERATION,
  CAPABILITY_KIND_MUSIC_GENERATION,
  CAPABILITY_KIND_SPEECH_TO_TEXT,
  CAPABILITY_KIND_TEXT_TO_SPEECH,
  CAPABILITY_KIND_VIDEO_GENERATION,
  decodeCapability,
} from "@/core/records/status";
import { useAppStore } from "@/core/store";
import type { GeneratedFile } from "@/core/store/artifactFiles";
import type { AppState } from "@/core/store/types";
import { ThreeDimensionalScreen } from "@/studio/threeDimensional/ThreeDimensionalScreen";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { ImageScreen } from "./ImageScreen";
import { MusicScreen } from "./MusicScreen";
import { TranscriptionScreen } from "./TranscriptionScreen";
import { VideoScreen } from "./VideoScreen";
import { VoiceScreen } from "./VoiceScreen";

resetStoreEachTest();
afterEach(cleanup);

// Every result of a test has the same file name, as when the daemon names files by their place.
const file = (n: number, mediaType: string, fileName: string): GeneratedFile => ({
  artifact: { index: 0, fileName, mediaType, sizeBytes: 10, url: `/api/artifacts/gen-${n}/${fileName}` },
  blob: new Blob([Uint8Array.of(n)]),
  url: `blob:result-${n}`,
});

const screens: {
  name: string;
  Screen: ComponentType;
  kind: string;
  /** The store's list holding the given results, newest first. */
  results: (numbers: number[]) => Partial<AppState>;
}[] = [
  { name: "image", Screen: ImageScreen, kind: CAPABILITY_KIND_IMAGE_GENERATION, results: (ns) => ({ generatedImages: ns.map((n) => ({ prompt: `take ${n}`, file: file(n, "image/png", "frame-0.png") })) }) },
  { name: "video", Screen: VideoScreen, kind: CAPABILITY_KIND_VIDEO_GENERATION, results: (ns) => ({ generatedClips: ns.map((n) => ({ prompt: `take ${n}`, files: [file(n, "video/webm", "clip.webm")] })) }) },
  { name: "music", Screen: MusicScreen, kind: CAPABILITY_KIND_MUSIC_GENERATION, results: (ns) => ({ generatedTracks: ns.map((n) => ({ prompt: `take ${n}`, lyrics: "", file: file(n, "audio/wav", "song.wav") })) }) },
  { name: "voice", Screen: VoiceScreen, kind: CAPABILITY_KIND_TEXT_TO_SPEECH, results: (ns) => ({ generatedSpeech: ns.map((n) => ({ prompt: `take ${n}`, voice: "", file: file(n, "audio/wav", "speech.wav") })) }) },
  { name: "3D", Screen: ThreeDimensionalScreen, kind: CAPABILITY_KIND_MODEL_3D_GENERATION, results: (ns) => ({ generatedModels: ns.map((n) => ({ prompt: `take ${n}`, inputImageUrl: "", file: file(n, "model/gltf-binary", "model.glb") })) }) },
  { name: "transcription", Screen: TranscriptionScreen, kind: CAPABILITY_KIND_SPEECH_TO_TEXT, results: (ns) => ({ transcriptions: ns.map((n) => ({ sourceLabel: "microphone recording", text: `take ${n}` })) }) },
];

describe.each(screens)("the $name screen", ({ Screen, kind, results }) => {
  it("keeps every earlier card mounted, in its place, as new results arrive", () => {
    useAppStore.setState({ capabilities: [decodeCapability({ node: "standin", identifier: "house-model", kind, state: "serving" })], ...results([1]) });
    render(<Screen />);
    const list = screen.getByTestId("studio-results");
    const first = list.lastElementChild!;
    // Each card's media or text element, as first made: a remounted card makes new ones.
    const firstParts = Array.from(first.querySelectorAll("*"));
    expect(first.textContent).toContain("take 1");

    act(() => useAppStore.setState(results([2, 1])));
    act(() => useAppStore.setState(results([3, 2, 1])));
    expect(Array.from(list.children, (card) => (card.textContent!.match(/take \d/) ?? [""])[0])).toEqual(["take 3", "take 2", "take 1"]);
    expect(list.lastElementChild).toBe(first);
    expect(firstParts.filter((part) => !part.isConnected)).toEqual([]);
  });
});

it("a transcription's copy status stays on its own card when a newer one arrives", async () => {
  const { results } = screens.find((s) => s.name === "transcription")!;
  useAppStore.setState({ capabilities: [decodeCapability({ node: "standin", identifier: "whisper", kind: CAPABILITY_KIND_SPEECH_TO_TEXT, state: "serving" })], ...results([1]) });
  render(<TranscriptionScreen />);
  const list = screen.getByTestId("studio-results");
  await act(async () => fireEvent.click(within(list).getByRole("button", { name: "Copy" })));
  const status = /^(copied|could not copy)$/;
  expect(within(list).getByText(status)).toBeTruthy();

  act(() => useAppStore.setState(results([2, 1])));
  const [newer, earlier] = Array.from(list.children) as HTMLElement[];
  expect(within(earlier!).getByText(status)).toBeTruthy();
  expect(within(newer!).queryByText(status)).toBeNull();
});
