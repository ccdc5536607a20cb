// Text from speech: a take from the microphone or a picked WAV file, written down by a
// transcription model of the fleet.
import { useEffect, useRef, useState } from "react";
import { formatBytes } from "@/core/display/numbers";
import { errorMessageOr } from "@/core/display/errors";
import { useAppStore } from "@/core/store";
import { bytesToBase64 } from "@/core/host/base64";
import { Button } from "@/core/ui/button";
import { pickFile } from "@/core/host/files";
import { MicrophoneRecorder, microphoneFailureText, RECORDING_LIMIT_SECONDS } from "@/studio/recorder/microphoneRecorder";
import { MediaScreenShell, resultKey, useHasKind } from "./MediaScreenShell";
import { studioScreenValues } from "./studioScreens";
import { TranscriptionCard } from "./TranscriptionCard";

const values = studioScreenValues.speechToText;
/** The largest clip the daemon is sent: 3 MiB, a little over 90 seconds at 16 kHz. */
export const LARGEST_CLIP_BYTES = 3 * 1024 * 1024;

export function TranscriptionScreen({ recorder: given }: { recorder?: MicrophoneRecorder }) {
  const [recorder] = useState(() => given ?? new MicrophoneRecorder());
  const [recording, setRecording] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const transcriptions = useAppStore((s) => s.transcriptions);
  const slot = useAppStore((s) => s.transcription);
  const transcribe = useAppStore((s) => s.transcribe);
  const enabled = useHasKind(values.kind);
  // Whether this screen is still shown: a microphone that arrives after it went is let go.
  const shown = useRef(true);

  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
      recorder.discard();
    };
  }, [recorder]);

  const send = (bytes: Uint8Array, label: string) => {
    if (bytes.length > LARGEST_CLIP_BYTES) {
      setError(`the clip is ${formatBytes(bytes.length)} — keep it under 3 MB (about ${RECORDING_LIMIT_SECONDS} seconds)`);
      return;
    }
    setError(null);
    void transcribe(bytesToBase64(bytes), "audio/wav", label);
  };

  const stopAndTranscribe = () => {
    // The limit and a click may both ask; only the first finds a capture to finish.
    if (!recorder.capturing) return;
    setRecording(false);
    const wav = recorder.finish();
    if (wav === null) setError("the microphone gave no audio");
    else send(wav, "microphone recording");
  };

  // A second click while the microphone is still being asked for would end the first start.
  const starting = useRef(false);
  const record = async () => {
    if (starting.current) return;
    starting.current = true;
    setError(null);
    try {
      await recorder.start(stopAndTranscribe);
      if (shown.current) setRecording(true);
    } catch (failure) {
      if (shown.current) setError(microphoneFailureText(failure));
    } finally {
      starting.current = false;
    }
  };

  const discard = () => {
    setRecording(false);
    recorder.discard();
  };

  const pickWav = async () => {
    try {
      const picked = await pickFile("Pick a WAV file", "WAV audio", ["wav"]);
      if (picked && shown.current) send(picked.bytes, picked.name);
    } catch (failure) {
      if (shown.current) setError(errorMessageOr(failure, "could not read the file"));
    }
  };

  const mainUsable = enabled && !slot.generating;
  let mainLabel = "Record";
  if (recording) mainLabel = "Stop and transcribe";
  else if (slot.generating) mainLabel = "…";

  return (
    <MediaScreenShell
      values={values}
      results={transcriptions.map((entry, position) => (
        <TranscriptionCard key={resultKey(entry.sourceLabel, position, transcriptions.length)} label={entry.sourceLabel} text={entry.text} />
      ))}
      inputs={
        <>
          {error !== null && (
            <div className="pb-1.5 text-[12px] text-[#F87171]" role="alert" data-testid="transcription-error">
              {error}
            </div>
          )}
          <div className="flex items-center gap-2.5">
            <Button
              type="button"
              variant={recording ? "recording" : "main"}
              size="pad"
              disabled={!mainUsable}
              onClick={() => (recording ? stopAndTranscribe() : void record())}
            >
              {mainLabel}
            </Button>
            {recording && (
              <Button type="button" variant="boxed" size="pad" onClick={discard}>
                Discard
              </Button>
            )}
            <Button type="button" variant="lined" size="pad" disabled={!enabled || slot.generating || recording} onClick={() => void pickWav()}>
              Pick a WAV file…
            </Button>
            {recording && (
              <span className="ml-auto text-[12px] text-recording">recording — up to {RECORDING_LIMIT_SECONDS} s</span>
            )}
          </div>
        </>
      }
    />
  );
}
