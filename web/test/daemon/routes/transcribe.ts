// Transcription: the daemon takes PCM audio in a WAV file and answers the words it heard. The
// stand-in hears nothing, so it answers what it was sent, which lets a test see the file arrived
// whole.
import { asString } from "@/core/records/decode";
import { bodyJson, json, type RouteTable } from "../route";

export interface WavFacts {
  sampleRate: number;
  channels: number;
  bitsPerSample: number;
  /** Samples per channel. */
  samples: number;
}

/** What a 44-byte PCM WAV header says about the file, or null when it is not one. */
export function readWavHeader(bytes: Uint8Array): WavFacts | null {
  if (bytes.length < 44) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tag = (offset: number) => String.fromCharCode(...bytes.subarray(offset, offset + 4));
  if (tag(0) !== "RIFF" || tag(8) !== "WAVE" || tag(12) !== "fmt " || tag(36) !== "data") return null;
  const channels = view.getUint16(22, true);
  const sampleRate = view.getUint32(24, true);
  const bitsPerSample = view.getUint16(34, true);
  const blockAlign = view.getUint16(32, true);
  const dataBytes = view.getUint32(40, true);
  const consistent =
    view.getUint32(4, true) === 36 + dataBytes &&
    view.getUint32(16, true) === 16 &&
    view.getUint16(20, true) === 1 &&
    channels > 0 &&
    bitsPerSample % 8 === 0 &&
    blockAlign === (channels * bitsPerSample) / 8 &&
    view.getUint32(28, true) === sampleRate * blockAlign &&
    dataBytes === bytes.length - 44;
  return consistent ? { sampleRate, channels, bitsPerSample, samples: dataBytes / blockAlign } : null;
}

export const transcribeRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/transcribe",
    handle: (context) => {
      const body = bodyJson(context);
      const audio = asString(body.inputAudioBase64);
      if (audio === "") return json({ error: "no audio was sent" }, 400);
      const wav = readWavHeader(Buffer.from(audio, "base64"));
      if (wav === null) return json({ error: "the audio is not a PCM WAV file" }, 400);
      const seconds = (wav.samples / wav.sampleRate).toFixed(2);
      const layout = wav.channels === 1 ? "mono" : `${wav.channels} channels`;
      return json({
        text: `heard ${seconds} s of ${wav.sampleRate} Hz ${layout} ${wav.bitsPerSample}-bit audio with ${asString(body.capability)}`,
      });
    },
  },
];
