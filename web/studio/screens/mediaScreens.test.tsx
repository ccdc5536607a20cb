// @vitest-environment jsdom
// The video, music and voice screens against the in-process stand-in daemon.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import type { ComponentType } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  CAPABILITY_KIND_MUSIC_GENERATION,
  CAPABILITY_KIND_TEXT_TO_SPEECH,
  CAPABILITY_KIND_VIDEO_GENERATION,
  decodeStatusAnswer,
} from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { loadArtifactFile, type GeneratedFile } from "@/core/store/artifactFiles";
import type { AppState } from "@/core/store/types";
import { useStandin } from "@/test/daemon/useStandin";
import type { Standin } from "@/test/daemon/server";
import { stopAudio } from "@/studio/audio/sharedAudio";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { MusicScreen } from "./MusicScreen";
import { studioScreenValues } from "./studioScreens";
import { VideoScreen } from "./VideoScreen";
import { VoiceScreen } from "./VoiceScreen";

resetStoreEachTest();
beforeEach(() => {
  // The window has no sound here: starting a track succeeds and pausing is recorded.
  vi.spyOn(HTMLMediaElement.prototype, "play").mockResolvedValue(undefined);
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => undefined);
});
afterEach(() => {
  stopAudio();
  cleanup();
  vi.restoreAllMocks();
});

const harness = useStandin();

/** This device serves a model of the kind; the page then knows it. */
async function serve(daemon: Standin, kind: string, identifier: string, modality: string, voices: string[] = []) {
  daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.4.0", hostname: "standin" });
  const kokoro = daemon.state.fixtures.capabilities.find((c) => c.identifier === "kokoro")!;
  daemon.state.fixtures.capabilities = daemon.state.fixtures.capabilities.filter((c) => c.kind !== kind);
  daemon.state.fixtures.capabilities.push({ ...kokoro, identifier, kind, modality, voices, state: "serving" });
  await act(() => useAppStore.getState().refresh());
}

const generateBodies = () =>
  harness.daemon.log.filter((r) => r.path === "/api/generate").map((r) => JSON.parse(r.body) as Record<string, string>);

const earlierFile: GeneratedFile = {
  artifact: { index: 0, fileName: "earlier.webm", mediaType: "video/webm", sizeBytes: 943, url: "/api/artifacts/gen-0/earlier.webm" },
  blob: new Blob(),
  url: "blob:earlier",
};

const screens: {
  name: string;
  Screen: ComponentType;
  values: (typeof studioScreenValues)["video"];
  kind: string;
  modality: string;
  field: string;
  button: string;
  /** A result of this screen from earlier in this window. */
  earlier: Partial<AppState>;
}[] = [
  { name: "video", Screen: VideoScreen, values: studioScreenValues.video, kind: CAPABILITY_KIND_VIDEO_GENERATION, modality: "video", field: "Describe a clip…", button: "Generate", earlier: { generatedClips: [{ prompt: "earlier", files: [earlierFile] }] } },
  { name: "music", Screen: MusicScreen, values: studioScreenValues.music, kind: CAPABILITY_KIND_MUSIC_GENERATION, modality: "music", field: "Describe the song — genre, mood, instruments…", button: "Generate", earlier: { generatedTracks: [{ prompt: "earlier", lyrics: "", file: earlierFile }] } },
  { name: "voice", Screen: VoiceScreen, values: studioScreenValues.voice, kind: CAPABILITY_KIND_TEXT_TO_SPEECH, modality: "voice", field: "Write something to say…", button: "Speak", earlier: { generatedSpeech: [{ prompt: "earlier", voice: "", file: earlierFile }] } },
];

describe.each(screens)("the $name screen", ({ Screen, values, kind, modality, field, button, earlier }) => {
  it("shows its empty panel and takes no text without a model of its kind, even with results from earlier", () => {
    harness.daemon.state.fixtures.capabilities = harness.daemon.state.fixtures.capabilities.filter((c) => c.kind !== kind);
    useAppStore.setState(earlier);
    render(<Screen />);
    expect(screen.getByTestId("empty-fleet-panel").textContent).toContain(values.emptyTitle);
    expect(screen.queryByText("earlier")).toBeNull();
    expect(screen.getByPlaceholderText(field)).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: button })).toHaveProperty("disabled", true);
  });

  it("names the model it will use, and sends only a text that is not blank", async () => {
    await serve(harness.daemon, kind, "house-model", modality);
    render(<Screen />);
    const idle = screen.getByTestId("studio-idle");
    expect(idle.textContent).toContain(values.idleLine);
    expect(idle.textContent).toContain(values.withModel.replace("<model>", "house-model").replace("<node>", "standin"));
    const send = screen.getByRole("button", { name: button });
    fireEvent.change(screen.getByPlaceholderText(field), { target: { value: "   " } });
    expect(send).toHaveProperty("disabled", true);
    fireEvent.click(send);
    fireEvent.keyDown(screen.getByPlaceholderText(field), { key: "Enter" });
    expect(generateBodies()).toEqual([]);
  });
});

describe("the video screen", () => {
  it("plays a single WebM as a looping silent video that can be saved, and sends the video quality", async () => {
    await serve(harness.daemon, CAPABILITY_KIND_VIDEO_GENERATION, "ltx-video", "video");
    render(<VideoScreen />);
    fireEvent.click(screen.getByRole("button", { name: "Best" }));
    const field = screen.getByPlaceholderText("Describe a clip…");
    fireEvent.change(field, { target: { value: " a boat at dawn " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(screen.getByRole("button", { name: "…" })).toHaveProperty("disabled", true);
    const video = (await screen.findByLabelText("a boat at dawn")) as HTMLVideoElement;
    expect(video.tagName).toBe("VIDEO");
    expect([video.autoplay, video.loop, video.muted, video.hasAttribute("playsinline")]).toEqual([true, true, true, true]);
    expect(screen.getByText(/^clip-\d+\.webm · 943 B$/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Save clip…" })).toBeTruthy();
    expect(generateBodies()).toEqual([
      { node: "standin", nodeAddress: "100.64.0.1", capability: "ltx-video", prompt: "a boat at dawn", lyrics: "", inputImageBase64: "", inputImageMediaType: "", voice: "", quality: "best" },
    ]);

    // Paused, it shows the play mark; a clip the window cannot decode gives way to the notice.
    expect(screen.queryByTestId("play-mark")).toBeNull();
    fireEvent.pause(video);
    expect(screen.getByTestId("play-mark")).toBeTruthy();
    fireEvent.error(video);
    expect(screen.getByText("the clip arrived in a format this window cannot decode")).toBeTruthy();
    expect(screen.queryByLabelText("a boat at dawn")).toBeNull();
  });

  it("plays frames sent last first as a flip-book in their order, without a save button", async () => {
    await serve(harness.daemon, CAPABILITY_KIND_VIDEO_GENERATION, "ltx-video", "video");
    render(<VideoScreen />);
    const field = screen.getByPlaceholderText("Describe a clip…");
    fireEvent.change(field, { target: { value: "three frames of a kite" } });
    fireEvent.keyDown(field, { key: "Enter" });
    const book = (await screen.findByAltText("three frames of a kite")) as HTMLImageElement;
    expect(screen.getByText("3 frames · 12 KB")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /Save/ })).toBeNull();
    // The first picture shown is the frame at place 0, though it arrived last.
    const [stored] = harness.daemon.state.fixtures.generations.generations;
    const first = stored!.files.find((f) => f.fileName === "frame-0.png")!;
    expect(book.getAttribute("src")).toBe((await loadArtifactFile({ index: 0, ...first })).url);
    fireEvent.click(book);
    expect(screen.getByTestId("play-mark")).toBeTruthy();
    fireEvent.click(book);
    expect(screen.queryByTestId("play-mark")).toBeNull();

    // Frames the window cannot decode drop out; with none left the clip says so.
    const sources = new Set<string>();
    for (let i = 0; i < 3; i++) {
      const shown = screen.getByTestId("flip-book");
      sources.add(shown.getAttribute("src")!);
      fireEvent.error(shown);
    }
    expect(sources.size).toBe(3);
    expect(screen.getByText("the clip arrived in a format this window cannot decode")).toBeTruthy();
    expect(screen.getByText("3 frames · 12 KB")).toBeTruthy();
  });
});

describe("the video screen with a troubled stream", () => {
  const take = { fileName: "take.webm", mediaType: "video/webm", sizeBytes: 943, url: "/api/artifacts/gen-take/take.webm" };
  const event = (name: string, data: string) => `event: ${name}\ndata: ${data}\n\n`;
  const started = event("started", "{}");
  const artifact = event("artifact", JSON.stringify({ index: 0, ...take }));
  // A cut loses what was written just before it; this comment goes down with it instead.
  const comment = ": working\n\n";

  it.each([
    { name: "unknown events and broken JSON around the clip", stream: [started, event("heartbeat", '{"at":1}'), event("artifact", "{broken"), artifact, 'data: {"x":1}\n\n'], finish: "end", clip: true, error: null },
    { name: "a failure after the clip arrived", stream: [started, artifact, event("failed", '{"reason":"the model ran out of memory"}')], finish: "end", clip: true, error: "the model ran out of memory" },
    { name: "a failure after it started", stream: [started, event("failed", '{"reason":"the model ran out of memory"}')], finish: "end", clip: false, error: "the model ran out of memory" },
    { name: "a cut after the clip arrived", stream: [started, artifact, comment], finish: "cut", clip: true, error: /./ },
    { name: "a cut before anything arrived", stream: [started, comment], finish: "cut", clip: false, error: /./ },
  ] as const)("keeps what was shown and what arrived, and says what went wrong: $name", async ({ stream, finish, clip, error }) => {
    const { daemon } = harness;
    await serve(daemon, CAPABILITY_KIND_VIDEO_GENERATION, "ltx-video", "video");
    daemon.state.fixtures.generations.generations.unshift({ identifier: "gen-take", modifiedUnix: 1_746_086_400, files: [take] });
    daemon.script({ method: "POST", path: "/api/generate", times: 1, reply: { stream: [...stream], chunkDelayMs: 5, finish } });
    const earlier = await loadArtifactFile({ index: 0, ...take });
    useAppStore.setState({ generatedClips: [{ prompt: "an earlier clip", files: [earlier] }] });
    render(<VideoScreen />);
    const field = screen.getByPlaceholderText("Describe a clip…");
    fireEvent.change(field, { target: { value: "a storm" } });
    fireEvent.keyDown(field, { key: "Enter" });
    await vi.waitFor(() => expect(useAppStore.getState().video.generating).toBe(false));
    await vi.waitFor(() => expect(screen.getByRole("button", { name: "Generate" })).toHaveProperty("disabled", false));

    expect(screen.getByLabelText("an earlier clip")).toBeTruthy();
    expect(screen.queryAllByLabelText("a storm")).toHaveLength(clip ? 1 : 0);
    if (error === null) expect(screen.queryByRole("alert")).toBeNull();
    else expect(screen.getByRole("alert").textContent).toMatch(error);
    expect(field).toHaveProperty("value", "a storm");
  });

  it("shows the daemon's words when it refuses the run", async () => {
    await serve(harness.daemon, CAPABILITY_KIND_VIDEO_GENERATION, "ltx-video", "video");
    harness.daemon.script({ method: "POST", path: "/api/generate", times: 1, reply: { status: 503, body: '{"error":"the GPU is busy"}', contentType: "application/json" } });
    render(<VideoScreen />);
    const field = screen.getByPlaceholderText("Describe a clip…");
    fireEvent.change(field, { target: { value: "a storm" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect((await screen.findByRole("alert")).textContent).toBe("the GPU is busy");
    expect(screen.getByTestId("studio-idle")).toBeTruthy();
  });
});

describe("the music screen", () => {
  it("sends the lyrics trimmed, shows them under the song, and plays one song at a time until the screen is left", async () => {
    await serve(harness.daemon, CAPABILITY_KIND_MUSIC_GENERATION, "ace-step", "music");
    const shown = render(<MusicScreen />);
    const lyrics = screen.getByPlaceholderText("Lyrics (leave empty and the model writes its own)…");
    const prompt = screen.getByPlaceholderText("Describe the song — genre, mood, instruments…");
    fireEvent.change(lyrics, { target: { value: "  la la\nla  " } });
    // Enter in the lyrics makes a new line, not a song.
    fireEvent.keyDown(lyrics, { key: "Enter" });
    fireEvent.change(prompt, { target: { value: "a waltz" } });
    fireEvent.keyDown(prompt, { key: "Enter" });
    // A field's text is also its content here, so the cards are awaited by their file lines.
    await screen.findByText(/^song-\d+\.wav · 24 KB$/);
    fireEvent.change(lyrics, { target: { value: "" } });
    fireEvent.change(prompt, { target: { value: "a march" } });
    fireEvent.keyDown(prompt, { key: "Enter" });
    await vi.waitFor(() => expect(screen.getAllByText(/^song-\d+\.wav · 24 KB$/)).toHaveLength(2));
    expect(generateBodies().map((b) => [b.prompt, b.lyrics])).toEqual([
      ["a waltz", "la la\nla"],
      ["a march", ""],
    ]);
    expect(screen.getByText((_, element) => element?.textContent === "la la\nla" && element.tagName === "DIV")).toBeTruthy();

    const cards = screen.getAllByTestId("studio-results")[0]!.children;
    const [march, waltz] = [within(cards[0] as HTMLElement), within(cards[1] as HTMLElement)];
    fireEvent.click(waltz.getByRole("button", { name: "Play" }));
    expect(waltz.getByRole("button", { name: "Stop" })).toBeTruthy();
    // Starting the other song stops the first.
    fireEvent.click(march.getByRole("button", { name: "Play" }));
    expect(march.getByRole("button", { name: "Stop" })).toBeTruthy();
    expect(waltz.getByRole("button", { name: "Play" })).toBeTruthy();
    fireEvent.click(march.getByRole("button", { name: "Stop" }));
    expect(screen.getAllByRole("button", { name: "Play" })).toHaveLength(2);

    fireEvent.click(march.getByRole("button", { name: "Play" }));
    const pause = vi.mocked(HTMLMediaElement.prototype.pause);
    pause.mockClear();
    shown.unmount();
    expect(pause).toHaveBeenCalledTimes(1);
  });
});

describe("the voice screen", () => {
  it("speaks in the first voice, then the one chosen in the menu, and starts over when the voices change", async () => {
    await serve(harness.daemon, CAPABILITY_KIND_TEXT_TO_SPEECH, "kokoro", "voice", ["af_heart", "bm_george"]);
    render(<VoiceScreen />);
    const field = screen.getByPlaceholderText("Write something to say…");
    const menu = screen.getByRole("button", { name: "af_heart ▾" });
    fireEvent.change(field, { target: { value: "hello" } });
    fireEvent.keyDown(field, { key: "Enter" });
    await screen.findByText(/^speech-\d+\.wav · 24 KB$/);

    fireEvent.keyDown(menu, { key: "Enter" });
    fireEvent.click(await screen.findByRole("menuitem", { name: "bm_george" }));
    await vi.waitFor(() => expect(screen.queryByRole("menu")).toBeNull());
    expect(menu.textContent).toBe("bm_george ▾");
    fireEvent.change(field, { target: { value: "goodbye" } });
    fireEvent.keyDown(field, { key: "Enter" });
    await vi.waitFor(() => expect(screen.getAllByText(/^speech-\d+\.wav · 24 KB$/)).toHaveLength(2));
    expect(generateBodies().map((b) => [b.prompt, b.voice])).toEqual([
      ["hello", "af_heart"],
      ["goodbye", "bm_george"],
    ]);
    // Each card carries its voice before its file line.
    expect(screen.getAllByText(/^(af_heart|bm_george)$/).map((pill) => pill.textContent)).toEqual(["bm_george", "af_heart"]);

    // Escape closes the menu and gives the focus back to its button.
    fireEvent.keyDown(menu, { key: "Enter" });
    await screen.findByRole("menu");
    fireEvent.keyDown(screen.getByRole("menu"), { key: "Escape" });
    await vi.waitFor(() => expect(screen.queryByRole("menu")).toBeNull());
    await vi.waitFor(() => expect(document.activeElement).toBe(menu));

    // Another model with other voices: the choice starts over at its first voice; without voices there is no menu.
    const other = { ...useAppStore.getState().voice.selected!, identifier: "piper", voices: ["en_amy", "en_joe"] };
    act(() => useAppStore.getState().selectCapability("voice", other));
    expect(screen.getByRole("button", { name: "en_amy ▾" })).toBeTruthy();
    act(() => useAppStore.getState().selectCapability("voice", { ...other, voices: [] }));
    expect(screen.queryByRole("button", { name: /▾$/ })).toBeNull();
  });
});
