import { describe, expect, it } from "vitest";
import { readWavHeader } from "@/test/daemon/routes/transcribe";
import { encodeWav, resampleLinear } from "./wav";

const samplesOf = (bytes: Uint8Array) => {
  const view = new DataView(bytes.buffer, bytes.byteOffset + 44);
  return Array.from({ length: (bytes.length - 44) / 2 }, (_, i) => view.getInt16(i * 2, true));
};

describe("resampleLinear", () => {
  it.each([
    ["an empty capture stays empty", [], 48_000, 16_000, []],
    ["a single sample stays one sample", [0.5], 48_000, 16_000, [0.5]],
    ["odd length, both ends kept", [0, 1, 2], 3, 2, [0, 2]],
    ["five samples halved round the count up", [0, 0.1, 0.2, 0.3, 0.4], 2, 1, [0, 0.2, 0.4]],
    ["upsampling interpolates between neighbours", [0, 1], 1, 2, [0, 1 / 3, 2 / 3, 1]],
  ])("%s", (_, input, from, to, expected) => {
    const output = resampleLinear(Float32Array.from(input), from, to);
    expect(output).toHaveLength(expected.length);
    expected.forEach((value, i) => expect(output[i]).toBeCloseTo(value, 6));
  });

  it("returns the very samples when the rates are equal", () => {
    const input = Float32Array.from([0.1, 0.2, 0.3]);
    expect(resampleLinear(input, 16_000, 16_000)).toBe(input);
  });

  it("turns two seconds at 48 kHz into 32,000 samples with the same first and last sample", () => {
    const input = Float32Array.from({ length: 96_000 }, (_, i) => Math.sin(i / 50) * 0.8);
    const output = resampleLinear(input, 48_000, 16_000);
    expect(output).toHaveLength(32_000);
    expect(output[0]).toBe(input[0]);
    expect(output[31_999]).toBeCloseTo(input[95_999]!, 6);
  });
});

describe("encodeWav", () => {
  it("writes the 44-byte header of 16-bit mono PCM", () => {
    const bytes = encodeWav(new Float32Array(3), 16_000);
    const view = new DataView(bytes.buffer);
    const tag = (offset: number) => String.fromCharCode(...bytes.subarray(offset, offset + 4));
    expect(bytes).toHaveLength(50);
    expect([tag(0), tag(8), tag(12), tag(36)]).toEqual(["RIFF", "WAVE", "fmt ", "data"]);
    expect([4, 16, 24, 28, 40].map((offset) => view.getUint32(offset, true))).toEqual([42, 16, 16_000, 32_000, 6]);
    expect([20, 22, 32, 34].map((offset) => view.getUint16(offset, true))).toEqual([1, 1, 2, 16]);
    expect(readWavHeader(bytes)).toEqual({ sampleRate: 16_000, channels: 1, bitsPerSample: 16, samples: 3 });
  });

  it("writes no samples for an empty take", () => {
    const bytes = encodeWav(new Float32Array(0), 16_000);
    expect(bytes).toHaveLength(44);
    expect(new DataView(bytes.buffer).getUint32(4, true)).toBe(36);
  });

  it.each([
    [1.5, 32_767],
    [1, 32_767],
    [0.5, 16_383],
    [0, 0],
    [-0.00001, 0],
    [-0.5, -16_384],
    [-1, -32_768],
    [-7, -32_768],
  ])("writes the sample %d as %d", (sample, written) => {
    expect(samplesOf(encodeWav(Float32Array.of(sample), 16_000))).toEqual([written]);
  });

  it("makes 90 seconds at 16 kHz a file of 2,880,044 bytes", () => {
    expect(encodeWav(new Float32Array(16_000 * 90), 16_000)).toHaveLength(2_880_044);
  });
});

describe("the stand-in's reading of a WAV header", () => {
  const good = () => encodeWav(new Float32Array(4), 16_000);
  it.each([
    ["too short for a header", () => good().subarray(0, 43)],
    ["not RIFF", () => Object.assign(good(), { 0: 0x58 })],
    ["a data size that disagrees with the file", () => good().subarray(0, 48)],
    ["not PCM", () => Object.assign(good(), { 20: 3 })],
  ])("refuses %s", (_, bytes) => {
    expect(readWavHeader(bytes())).toBeNull();
  });
});
