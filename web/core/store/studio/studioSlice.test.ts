import { describe, expect, it, vi } from "vitest";
import type { Artifact } from "@/core/records/conversations";
import { CAPABILITY_KIND_IMAGE_GENERATION, decodeCapability, decodeFleetNode } from "@/core/records/status";
import type { GeneratedFile } from "../artifactFiles";
import type { StudioSlotName } from "./studioSlot";
import { bytesToBase64 } from "@/core/host/base64";
import { encodeWav } from "@/core/media/wav";
import { testStore } from "@/test/store/storeTesting";
import { useStandin } from "@/test/daemon/useStandin";

const harness = useStandin();
const event = (name: string, data: unknown) => `event: ${name}\ndata: ${JSON.stringify(data)}\n\n`;
const artifact = (index: number, fileName = `frame-${index}.png`) => event("artifact", { index, fileName, mediaType: "image/png", url: `/api/artifacts/g1/${fileName}` });
const studioModel = decodeCapability({ node: "studio", identifier: "flux", kind: CAPABILITY_KIND_IMAGE_GENERATION });

/** A file cache that fetches nothing; names listed in `failing` fail that many times. */
function fakeFiles(failing: Record<string, number> = {}) {
  const fetched: string[] = [];
  const load = vi.fn(async (a: Artifact): Promise<GeneratedFile> => {
    fetched.push(a.fileName);
    if ((failing[a.fileName] ?? 0) > 0) {
      failing[a.fileName]!--;
      throw new Error("");
    }
    return { artifact: a, blob: new Blob(), url: `blob:${a.fileName}` };
  });
  return { load, fetched };
}

function studioStore(slot: StudioSlotName, files = fakeFiles()) {
  const made = testStore({ loadArtifactFile: files.load });
  made.store.setState({ nodes: [decodeFleetNode({ hostname: "studio", overlayAddress: "100.64.0.2" })] });
  made.store.setState({ [slot]: { ...made.store.getState()[slot], selected: studioModel } });
  return { ...made, files };
}

const streamGeneration = (chunks: string[], finish: "end" | "cut" = "end") =>
  harness.daemon.script({ method: "POST", path: "/api/generate", reply: { stream: chunks, finish } });

const generateBody = () => JSON.parse(harness.daemon.log.find((entry) => entry.path === "/api/generate")!.body);

describe("generation runs", () => {
  it("video frames arriving as 2, 0, 1 are kept in index order and the user away is told", async () => {
    const { store, notifyWhenAway } = studioStore("video");
    store.getState().setVideoQuality("best");
    streamGeneration([event("started", {}), artifact(2), artifact(0), artifact(1)]);
    await store.getState().generateVideo("a boat");
    const [clip] = store.getState().generatedClips;
    expect(clip?.prompt).toBe("a boat");
    expect(clip?.files.map((file) => file.artifact.index)).toEqual([0, 1, 2]);
    expect(store.getState().video).toMatchObject({ generating: false, status: null, error: null });
    expect(notifyWhenAway).toHaveBeenCalledWith("Video ready", "3 artifacts from studio");
    expect(generateBody()).toEqual({
      node: "studio",
      nodeAddress: "100.64.0.2",
      capability: "flux",
      prompt: "a boat",
      lyrics: "",
      inputImageBase64: "",
      inputImageMediaType: "",
      voice: "",
      quality: "best",
    });
  });

  it("the progress line follows the run while it is busy", async () => {
    const { store } = studioStore("image");
    const seen: (string | null)[] = [];
    store.subscribe((state, previous) => {
      if (state.image.status !== previous.image.status) seen.push(state.image.status);
    });
    streamGeneration([event("started", {}), artifact(0)]);
    await store.getState().generateImage("a cat");
    expect(seen).toEqual(["sending the prompt to studio…", "studio is rendering — this can take a few minutes", null]);
    expect(store.getState().generatedImages.map((entry) => entry.prompt)).toEqual(["a cat"]);
  });

  it("a file that fails once is fetched again; one that fails twice is left out with the error shown", async () => {
    const files = fakeFiles({ "once.png": 1, "twice.png": 2 });
    const { store, notifyWhenAway } = studioStore("image", files);
    streamGeneration([artifact(0, "once.png"), artifact(1, "twice.png"), artifact(2, "fine.png")]);
    await store.getState().generateImage("three");
    expect(store.getState().generatedImages.map((entry) => entry.file.artifact.fileName)).toEqual(["once.png", "fine.png"]);
    expect(store.getState().image.error).toBe("could not read back twice.png");
    expect(notifyWhenAway).toHaveBeenCalledWith("Image ready", "2 artifacts from studio");
  });

  it("music and speech send their own fields and put results in front", async () => {
    const { store } = studioStore("music");
    store.setState({ generatedTracks: [{ prompt: "older", lyrics: "", file: {} as GeneratedFile }] });
    streamGeneration([artifact(0, "song.mp3")]);
    await store.getState().generateMusic("a waltz", "la la");
    expect(generateBody()).toMatchObject({ prompt: "a waltz", lyrics: "la la", inputImageBase64: "", inputImageMediaType: "", voice: "", quality: "" });
    expect(store.getState().generatedTracks.map((track) => track.prompt)).toEqual(["a waltz", "older"]);
  });

  it("a 3D run sends the photo and keeps its preview beside the model", async () => {
    const { store, notifyWhenAway } = studioStore("threeDimensional");
    streamGeneration([artifact(0, "chair.glb")]);
    await store.getState().generateThreeDimensional("aGVsbG8=", "image/jpeg", "chair.jpg", "blob:preview");
    expect(generateBody()).toMatchObject({ prompt: "chair.jpg", inputImageBase64: "aGVsbG8=", inputImageMediaType: "image/jpeg" });
    expect(store.getState().generatedModels[0]).toMatchObject({ prompt: "chair.jpg", inputImageUrl: "blob:preview" });
    expect(notifyWhenAway).toHaveBeenCalledWith("3D model ready", "one artifact from studio");
  });

  it("a failed event alone sets the error and tells nobody", async () => {
    const { store, notifyWhenAway } = studioStore("voice");
    streamGeneration([event("failed", { reason: "voice not installed" })]);
    await store.getState().generateSpeech("hello", "af_heart");
    expect(store.getState().voice).toMatchObject({ error: "voice not installed", generating: false });
    expect(notifyWhenAway).not.toHaveBeenCalled();
    expect(store.getState().generatedSpeech).toEqual([]);
  });

  it("a refused run shows and notifies the daemon's words", async () => {
    const { store, notifyWhenAway } = studioStore("image");
    harness.daemon.script({ method: "POST", path: "/api/generate", reply: { status: 503, body: '{"error":"studio is asleep"}' } });
    await store.getState().generateImage("x");
    expect(store.getState().image.error).toBe("studio is asleep");
    expect(notifyWhenAway).toHaveBeenCalledWith("Image failed", "studio is asleep");
  });

  it("a run writes the slot it started on even when the selection changes meanwhile", async () => {
    const { store } = studioStore("image");
    harness.daemon.script({ method: "POST", path: "/api/generate", reply: { stream: [artifact(0)], chunkDelayMs: 60 } });
    const running = store.getState().generateImage("x");
    store.getState().selectCapability("image", { ...studioModel, identifier: "other" });
    await running;
    expect(store.getState().image).toMatchObject({ generating: false, selected: { identifier: "other" } });
    expect(store.getState().generatedImages).toHaveLength(1);
  });

  it("without an overlay address nothing is sent", async () => {
    const { store } = studioStore("image");
    store.setState({ nodes: [] });
    await store.getState().generateImage("x");
    expect(store.getState().image.error).toBe("studio is not reachable on the overlay right now");
    expect(harness.daemon.log).toEqual([]);
  });
});

describe("transcription", () => {
  const wavBase64 = (samples: number) => bytesToBase64(encodeWav(new Float32Array(samples), 16_000));

  it("sends the recording and keeps the daemon's text, newest first", async () => {
    const { store } = studioStore("transcription");
    await store.getState().transcribe(wavBase64(8_000), "audio/wav", "take 1");
    await store.getState().transcribe(wavBase64(16_000), "audio/wav", "take 2");
    expect(store.getState().transcriptions).toEqual([
      { sourceLabel: "take 2", text: "heard 1.00 s of 16000 Hz mono 16-bit audio with flux" },
      { sourceLabel: "take 1", text: "heard 0.50 s of 16000 Hz mono 16-bit audio with flux" },
    ]);
    expect(store.getState().transcription).toMatchObject({ generating: false, status: null, error: null });
  });

  it("shows the daemon's refusal of a file that is not WAV", async () => {
    const { store } = studioStore("transcription");
    await store.getState().transcribe("AAEC", "audio/wav", "notes.wav");
    expect(store.getState().transcription.error).toBe("the audio is not a PCM WAV file");
    expect(store.getState().transcriptions).toEqual([]);
  });

  it.each([
    [{ status: 200, body: '{"text":"   "}', contentType: "application/json" }, null, "(nothing recognized)"],
    [{ status: 400, body: "plain refusal" }, "the agent answered 400", null],
  ])("answer %j ends with error %j and text %j", async (reply, error, text) => {
    const { store } = studioStore("transcription");
    harness.daemon.script({ method: "POST", path: "/api/transcribe", reply });
    await store.getState().transcribe("AAEC", "audio/wav", "clip");
    expect(store.getState().transcription.error).toBe(error);
    expect(store.getState().transcriptions.map((entry) => entry.text)).toEqual(text === null ? [] : [text]);
  });
});

describe("stored generations", () => {
  it("lists, deletes, and reports failures in the daemon's words or its own", async () => {
    const { store } = studioStore("image");
    await store.getState().refreshGenerations();
    const listed = store.getState().storedGenerations.map((g) => g.identifier);
    expect(listed.length).toBeGreaterThan(0);
    await store.getState().deleteGeneration(listed[0]!);
    expect(store.getState().storedGenerations.map((g) => g.identifier)).toEqual(listed.slice(1));

    harness.daemon.script({ method: "GET", path: "/api/artifacts", reply: { status: 500, body: "disk gone" } });
    await store.getState().refreshGenerations();
    expect(store.getState().generationsError).toBe("agent answered 500 on /api/artifacts: disk gone");
    expect(store.getState().storedGenerations).toHaveLength(listed.length - 1);
  });
});
