// A microphone and audio context for tests: `deliver` hands the recorder one block, and a live
// microphone delivers a block of 4,096 samples on a timer for as long as its context is open.
import type { CaptureBlock, CaptureContext, CaptureDevices, CaptureProcessor } from "./microphoneRecorder";

const LIVE_BLOCK = 4_096;

export function fakeMicrophone(sampleRate: number, { refusal, live = false }: { refusal?: Error; live?: boolean } = {}) {
  const tracks = [{ stopped: false, stop: () => (tracks[0]!.stopped = true) }];
  let processor: CaptureProcessor | null = null;
  let closed = false;
  let contexts = 0;
  const node = { connect: () => undefined, disconnect: () => undefined };
  const devices: CaptureDevices = {
    openMicrophone: async () => {
      if (refusal) throw refusal;
      tracks[0]!.stopped = false;
      return { getTracks: () => tracks };
    },
    createContext: (): CaptureContext => {
      contexts++;
      closed = false;
      const timer = live ? setInterval(() => deliver(LIVE_BLOCK), (LIVE_BLOCK / sampleRate) * 1_000) : undefined;
      return {
        sampleRate,
        destination: node,
        createMediaStreamSource: () => node,
        createScriptProcessor: () => (processor = { ...node, onaudioprocess: null }),
        close: async () => {
          clearInterval(timer);
          closed = true;
        },
      };
    },
  };
  function deliver(length: number, value = 0.1) {
    const block: CaptureBlock = { inputBuffer: { getChannelData: () => new Float32Array(length).fill(value) } };
    processor?.onaudioprocess?.(block);
  }
  return {
    devices,
    deliver,
    get contexts() {
      return contexts;
    },
    /** The handler the recorder set, as a block arriving late would still find it. */
    handler: () => processor?.onaudioprocess ?? null,
    /** The tracks were stopped and any context was closed. */
    released: () => tracks[0]!.stopped && (contexts === 0 || closed),
  };
}
