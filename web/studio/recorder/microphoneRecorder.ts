// Records the microphone through an audio context and hands the take back as a 16 kHz WAV.
import { encodeWav, resampleLinear, TRANSCRIPTION_SAMPLE_RATE } from "@/core/media/wav";

export const RECORDING_LIMIT_SECONDS = 90;
const SHORTEST_RECORDING_SECONDS = 0.05;
const BLOCK_SIZE = 4_096;

// The few parts of the web view's audio objects the recorder uses, so that tests can stand in.
export interface CaptureStream {
  getTracks(): { stop(): void }[];
}
export interface CaptureNode {
  connect(target: CaptureNode): unknown;
  disconnect(): void;
}
export interface CaptureBlock {
  inputBuffer: { getChannelData(channel: number): Float32Array };
}
export interface CaptureProcessor extends CaptureNode {
  onaudioprocess: ((block: CaptureBlock) => void) | null;
}
export interface CaptureContext {
  readonly sampleRate: number;
  readonly state?: string;
  readonly destination: CaptureNode;
  createMediaStreamSource(stream: CaptureStream): CaptureNode;
  createScriptProcessor(blockSize: number, inputs: number, outputs: number): CaptureProcessor;
  resume?(): Promise<void>;
  close(): Promise<void>;
}
export interface CaptureDevices {
  openMicrophone(): Promise<CaptureStream>;
  createContext(): CaptureContext;
}

const webViewDevices: CaptureDevices = {
  openMicrophone: async () => {
    // Absent outside a secure context or in a web view built without capture.
    if (!navigator.mediaDevices?.getUserMedia) throw new Error("no microphone available");
    return navigator.mediaDevices.getUserMedia({ audio: true, video: false });
  },
  createContext: () => new AudioContext() as unknown as CaptureContext,
};

interface Capture {
  stream: CaptureStream;
  context: CaptureContext;
  processor: CaptureProcessor;
}

export class MicrophoneRecorder {
  private capture: Capture | null = null;
  private chunks: Float32Array[] = [];
  private captureRate = TRANSCRIPTION_SAMPLE_RATE;
  private collected = 0;
  private limitReported = false;
  // Counts starts and ends: a microphone that arrives after its capture was ended is let go.
  private attempt = 0;

  constructor(private readonly devices: CaptureDevices = webViewDevices) {}

  get capturing(): boolean {
    return this.capture !== null;
  }

  /** Resolves once the microphone runs; `onLimit` is called once when the limit is reached. */
  async start(onLimit: () => void): Promise<void> {
    this.discard();
    const attempt = this.attempt;
    const stream = await this.devices.openMicrophone();
    if (attempt !== this.attempt) {
      stopTracks(stream);
      throw new Error("the recording was discarded");
    }
    let context: CaptureContext | null = null;
    let processor: CaptureProcessor;
    try {
      context = this.devices.createContext();
      const source = context.createMediaStreamSource(stream);
      processor = context.createScriptProcessor(BLOCK_SIZE, 1, 1);
      source.connect(processor);
      // The processor only runs while it feeds the output.
      processor.connect(context.destination);
    } catch (error) {
      stopTracks(stream);
      if (context) closeQuietly(context);
      throw error;
    }
    this.chunks = [];
    this.captureRate = context.sampleRate;
    this.collected = 0;
    this.limitReported = false;
    const limit = this.captureRate * RECORDING_LIMIT_SECONDS;
    processor.onaudioprocess = (block) => {
      if (this.capture?.processor !== processor) return;
      const samples = block.inputBuffer.getChannelData(0).slice();
      this.chunks.push(samples);
      this.collected += samples.length;
      if (this.collected >= limit && !this.limitReported) {
        this.limitReported = true;
        onLimit();
      }
    };
    this.capture = { stream, context, processor };
    if (context.state === "suspended") void context.resume?.().catch(() => undefined);
  }

  /** The take as WAV bytes, or null when it is shorter than the shortest recording. */
  finish(): Uint8Array | null {
    const chunks = this.chunks;
    const rate = this.captureRate;
    this.end();
    this.chunks = [];
    const total = chunks.reduce((sum, chunk) => sum + chunk.length, 0);
    if (total < rate * SHORTEST_RECORDING_SECONDS) return null;
    const joined = new Float32Array(total);
    let offset = 0;
    for (const chunk of chunks) {
      joined.set(chunk, offset);
      offset += chunk.length;
    }
    return encodeWav(resampleLinear(joined, rate, TRANSCRIPTION_SAMPLE_RATE), TRANSCRIPTION_SAMPLE_RATE);
  }

  discard(): void {
    this.end();
    this.chunks = [];
  }

  private end() {
    this.attempt++;
    const capture = this.capture;
    this.capture = null;
    if (!capture) return;
    capture.processor.onaudioprocess = null;
    try {
      capture.processor.disconnect();
    } catch {
      // Already disconnected: nothing to undo.
    }
    stopTracks(capture.stream);
    closeQuietly(capture.context);
  }
}

/** Why the microphone could not start: the web view's own words (a DOMException need not be an Error here). */
export function microphoneFailureText(failure: unknown): string {
  const message = typeof failure === "object" && failure !== null ? (failure as { message?: unknown }).message : undefined;
  return typeof message === "string" && message !== "" ? message : "no microphone available";
}

function stopTracks(stream: CaptureStream) {
  for (const track of stream.getTracks()) track.stop();
}

// A context that will not close is left to the garbage collector.
function closeQuietly(context: CaptureContext) {
  try {
    context.close().catch(() => undefined);
  } catch {
    // Closed already.
  }
}
