// Audio as the daemon's transcription wants it: 16-bit mono PCM in a WAV file.

export const TRANSCRIPTION_SAMPLE_RATE = 16_000;
const HEADER_BYTES = 44;

/**
 * The samples at another rate, by linear interpolation with both ends kept: the first and last
 * output samples are the first and last input samples.
 */
export function resampleLinear(samples: Float32Array, sourceRate: number, targetRate: number): Float32Array {
  if (sourceRate === targetRate) return samples;
  const count = samples.length;
  // Nothing to interpolate between: an empty capture stays empty.
  if (count === 0) return new Float32Array(0);
  const outputCount = Math.max(1, Math.round((count * targetRate) / sourceRate));
  const step = (count - 1) / Math.max(1, outputCount - 1);
  const output = new Float32Array(outputCount);
  for (let i = 0; i < outputCount; i++) {
    const position = i * step;
    const k = Math.floor(position);
    const f = position - k;
    output[i] = samples[k]! * (1 - f) + samples[Math.min(count - 1, k + 1)]! * f;
  }
  return output;
}

/** A 44-byte header and then every sample, clamped to -1..1, as a signed 16-bit integer. */
export function encodeWav(samples: Float32Array, sampleRate: number): Uint8Array {
  const dataBytes = samples.length * 2;
  const bytes = new Uint8Array(HEADER_BYTES + dataBytes);
  const view = new DataView(bytes.buffer);
  const text = (offset: number, value: string) => {
    for (let i = 0; i < value.length; i++) view.setUint8(offset + i, value.charCodeAt(i));
  };
  text(0, "RIFF");
  view.setUint32(4, 36 + dataBytes, true);
  text(8, "WAVE");
  text(12, "fmt ");
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 1, true);
  view.setUint32(24, sampleRate, true);
  view.setUint32(28, sampleRate * 2, true);
  view.setUint16(32, 2, true);
  view.setUint16(34, 16, true);
  text(36, "data");
  view.setUint32(40, dataBytes, true);
  for (let i = 0; i < samples.length; i++) {
    const clamped = Math.min(1, Math.max(-1, samples[i]!));
    // -1 reaches the full negative range; the positive side ends one step earlier.
    view.setInt16(HEADER_BYTES + i * 2, Math.trunc(clamped < 0 ? clamped * 32_768 : clamped * 32_767), true);
  }
  return bytes;
}
