// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, onTestFinished, vi } from "vitest";
import { CAPABILITY_KIND_SPEECH_TO_TEXT, decodeStatusAnswer } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { useStandin } from "@/test/daemon/useStandin";
import { pickFile } from "@/core/host/files";
import { fakeMicrophone } from "@/studio/recorder/fakeMicrophone";
import { MicrophoneRecorder } from "@/studio/recorder/microphoneRecorder";
import { encodeWav } from "@/core/media/wav";
import { resetStoreEachTest } from "@/test/store/storeReset";
import { TranscriptionScreen } from "./TranscriptionScreen";

vi.mock("@/core/host/files", () => ({ pickFile: vi.fn() }));

resetStoreEachTest();
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the transcription screen with the stand-in daemon", () => {
  const harness = useStandin();
  const sent = () => harness.daemon.log.filter((r) => r.path === "/api/transcribe");

  async function withListeningModel() {
    harness.daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "1.4.0", hostname: "standin" });
    const speech = harness.daemon.state.fixtures.capabilities[0]!;
    harness.daemon.state.fixtures.capabilities.push({ ...speech, identifier: "whisper-small", kind: CAPABILITY_KIND_SPEECH_TO_TEXT, modality: "speechToText", displayName: "Whisper small" });
    await act(() => useAppStore.getState().refresh());
  }

  function showWith(mic: ReturnType<typeof fakeMicrophone>) {
    render(<TranscriptionScreen recorder={new MicrophoneRecorder(mic.devices)} />);
  }

  const button = (name: string | RegExp) => screen.getByRole("button", { name });

  it("offers nothing without a transcription model", () => {
    showWith(fakeMicrophone(16_000));
    expect(screen.getByTestId("empty-fleet-panel").textContent).toContain("No device on your account listens yet");
    expect(button("Record")).toHaveProperty("disabled", true);
    expect(button("Pick a WAV file…")).toHaveProperty("disabled", true);
  });

  // Ninety seconds of 48 kHz blocks are recorded, resampled and encoded for real: on a loaded
  // two-core machine that alone can pass the suite's 20 seconds.
  it("stops by itself at 90 seconds and sends the take as 16 kHz WAV", async () => {
    await withListeningModel();
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const mic = fakeMicrophone(48_000, { live: true });
    showWith(mic);
    expect(screen.getByTestId("studio-idle").textContent).toContain("Listening with whisper-small · standin");
    await act(async () => fireEvent.click(button("Record")));
    expect(screen.getByText("recording — up to 90 s")).toBeTruthy();
    expect(button("Pick a WAV file…")).toHaveProperty("disabled", true);
    await act(async () => vi.advanceTimersByTime(89_000));
    expect(sent()).toHaveLength(0);
    await act(async () => vi.advanceTimersByTime(1_000));
    expect(mic.released()).toBe(true);
    expect(await screen.findByText(/^heard 90\.0\d s of 16000 Hz mono 16-bit audio with whisper-small$/)).toBeTruthy();
    expect(screen.getByText("microphone recording")).toBeTruthy();
    expect(sent()).toHaveLength(1);
    expect(JSON.parse(sent()[0]!.body)).toMatchObject({ capability: "whisper-small", inputAudioMediaType: "audio/wav" });
    expect(button("Record")).toHaveProperty("disabled", false);
  }, 60_000);

  it("discards a take: nothing is sent and the microphone is free", async () => {
    await withListeningModel();
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const mic = fakeMicrophone(16_000, { live: true });
    showWith(mic);
    await act(async () => fireEvent.click(button("Record")));
    await act(async () => vi.advanceTimersByTime(5_000));
    fireEvent.click(button("Discard"));
    expect(mic.released()).toBe(true);
    expect(screen.queryByText("recording — up to 90 s")).toBeNull();
    await act(async () => vi.advanceTimersByTime(90_000));
    expect(sent()).toHaveLength(0);
    expect(button("Record")).toBeTruthy();
  });

  it("starts one take however often Record is clicked while the microphone is asked for", async () => {
    await withListeningModel();
    const mic = fakeMicrophone(16_000);
    showWith(mic);
    await act(async () => {
      fireEvent.click(button("Record"));
      fireEvent.click(button("Record"));
    });
    expect(screen.queryByTestId("transcription-error")).toBeNull();
    expect(mic.contexts).toBe(1);
    expect(screen.getByText("recording — up to 90 s")).toBeTruthy();
  });

  it("frees the microphone when the screen goes away during a take", async () => {
    await withListeningModel();
    const mic = fakeMicrophone(16_000);
    showWith(mic);
    await act(async () => fireEvent.click(button("Record")));
    cleanup();
    expect(mic.released()).toBe(true);
  });

  it.each([
    ["the web view's refusal", new DOMException("Permission denied", "NotAllowedError"), "Permission denied"],
    ["a refusal without words", new Error(""), "no microphone available"],
  ])("shows %s in the error line", async (_, refusal, shown) => {
    await withListeningModel();
    showWith(fakeMicrophone(16_000, { refusal }));
    await act(async () => fireEvent.click(button("Record")));
    expect(screen.getByTestId("transcription-error").textContent).toBe(shown);
    expect(button("Record")).toBeTruthy();
  });

  it("says the microphone gave no audio for a take stopped at once", async () => {
    await withListeningModel();
    showWith(fakeMicrophone(16_000));
    await act(async () => fireEvent.click(button("Record")));
    fireEvent.click(button("Stop and transcribe"));
    expect(screen.getByTestId("transcription-error").textContent).toBe("the microphone gave no audio");
    expect(sent()).toHaveLength(0);
  });

  it.each([
    ["refuses a picked file over 3 MiB with its size", 4_000_000, "the clip is 4 MB — keep it under 3 MB (about 90 seconds)", 0],
    ["sends a picked file as it is, under its name", 3 * 1024 * 1024, null, 1],
  ])("%s", async (_, size, error, requests) => {
    await withListeningModel();
    vi.mocked(pickFile).mockResolvedValueOnce({ name: "memo.wav", bytes: new Uint8Array(size) });
    showWith(fakeMicrophone(16_000));
    await act(async () => fireEvent.click(button("Pick a WAV file…")));
    expect(vi.mocked(pickFile)).toHaveBeenLastCalledWith("Pick a WAV file", "WAV audio", ["wav"]);
    expect(screen.queryByTestId("transcription-error")?.textContent ?? null).toBe(error);
    await vi.waitFor(() => expect(sent()).toHaveLength(requests));
    if (requests) expect(await screen.findByText("the audio is not a PCM WAV file")).toBeTruthy();
  });

  it("transcribes a picked WAV under its name and copies the text", async () => {
    await withListeningModel();
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    onTestFinished(() => void Reflect.deleteProperty(navigator, "clipboard"));
    vi.mocked(pickFile).mockResolvedValueOnce({ name: "memo.wav", bytes: encodeWav(new Float32Array(1_600), 16_000) });
    showWith(fakeMicrophone(16_000));
    await act(async () => fireEvent.click(button("Pick a WAV file…")));
    const text = "heard 0.10 s of 16000 Hz mono 16-bit audio with whisper-small";
    await screen.findByText(text);
    expect(screen.getByText("memo.wav")).toBeTruthy();
    await act(async () => fireEvent.click(button("Copy")));
    expect(writeText).toHaveBeenCalledWith(text);
    expect(screen.getByText("copied")).toBeTruthy();
  });
});
