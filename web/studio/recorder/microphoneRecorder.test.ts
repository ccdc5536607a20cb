import { describe, expect, it, vi } from "vitest";
import { readWavHeader } from "@/test/daemon/routes/transcribe";
import { MicrophoneRecorder } from "./microphoneRecorder";
import { fakeMicrophone } from "./fakeMicrophone";

const wavSamples = (bytes: Uint8Array | null) => (bytes === null ? null : readWavHeader(bytes)?.samples);

describe("MicrophoneRecorder", () => {
  it("captures at the context's rate and hands back 16 kHz WAV, releasing the microphone", async () => {
    const mic = fakeMicrophone(48_000);
    const recorder = new MicrophoneRecorder(mic.devices);
    await recorder.start(() => undefined);
    expect(recorder.capturing).toBe(true);
    mic.deliver(4_096);
    mic.deliver(704);
    const wav = recorder.finish();
    expect(readWavHeader(wav!)).toEqual({ sampleRate: 16_000, channels: 1, bitsPerSample: 16, samples: 1_600 });
    expect(mic.released()).toBe(true);
    expect(recorder.capturing).toBe(false);
  });

  it.each([
    [640, null],
    [800, 800],
  ])("a take of %d samples at 16 kHz gives %s samples, without resampling", async (length, expected) => {
    const mic = fakeMicrophone(16_000);
    const recorder = new MicrophoneRecorder(mic.devices);
    await recorder.start(() => undefined);
    mic.deliver(length, 0.25);
    const wav = recorder.finish();
    expect(wavSamples(wav)).toBe(expected);
    if (wav) expect(new DataView(wav.buffer).getInt16(44 + 2 * 799, true)).toBe(Math.trunc(0.25 * 32_767));
  });

  it("reports the limit once, at 90 seconds of samples, and keeps capturing until finished", async () => {
    const mic = fakeMicrophone(1_000);
    const onLimit = vi.fn();
    const recorder = new MicrophoneRecorder(mic.devices);
    await recorder.start(onLimit);
    mic.deliver(89_999);
    expect(onLimit).not.toHaveBeenCalled();
    mic.deliver(1);
    expect(onLimit).toHaveBeenCalledTimes(1);
    mic.deliver(500);
    expect(onLimit).toHaveBeenCalledTimes(1);
    expect(wavSamples(recorder.finish())).toBe(Math.round((90_500 * 16_000) / 1_000));
  });

  it("discards: blocks that still arrive are ignored and the microphone is free", async () => {
    const mic = fakeMicrophone(16_000);
    const recorder = new MicrophoneRecorder(mic.devices);
    await recorder.start(() => undefined);
    mic.deliver(4_096);
    const lateBlock = mic.handler();
    recorder.discard();
    lateBlock?.({ inputBuffer: { getChannelData: () => new Float32Array(4_096) } });
    expect(mic.released()).toBe(true);
    expect(recorder.finish()).toBeNull();
  });

  it("fails with the web view's refusal and opens no audio context", async () => {
    const mic = fakeMicrophone(16_000, { refusal: new DOMException("Permission denied", "NotAllowedError") });
    const recorder = new MicrophoneRecorder(mic.devices);
    await expect(recorder.start(() => undefined)).rejects.toThrow("Permission denied");
    expect(mic.contexts).toBe(0);
    expect(recorder.capturing).toBe(false);
  });

  it("lets go of a microphone that arrives after the take was discarded", async () => {
    const mic = fakeMicrophone(16_000);
    const recorder = new MicrophoneRecorder(mic.devices);
    const starting = recorder.start(() => undefined);
    recorder.discard();
    await expect(starting).rejects.toThrow("the recording was discarded");
    expect(mic.released()).toBe(true);
    expect(mic.contexts).toBe(0);
  });
});
