// Speech from the user's text, in a voice of the chosen model.
import { useState } from "react";
import { useAppStore } from "@/core/store";
import { ComposerField } from "@/core/ui/composer-field";
import { useAudioStopsOnLeave } from "@/studio/audio/sharedAudio";
import { MediaScreenShell, resultKey, SendRow, useMediaSender } from "./MediaScreenShell";
import { studioScreenValues } from "./studioScreens";
import { TrackCard } from "./TrackCard";
import { useChosenVoice } from "./voiceChoice";
import { VoiceMenu } from "./VoiceMenu";

const values = studioScreenValues.voice;
const noVoices: readonly string[] = [];

export function VoiceScreen() {
  const [text, setText] = useState("");
  const speech = useAppStore((s) => s.generatedSpeech);
  const voices = useAppStore((s) => s.voice.selected?.voices ?? noVoices);
  const generateSpeech = useAppStore((s) => s.generateSpeech);
  const [voice, setVoice] = useChosenVoice(voices);
  const sender = useMediaSender(values, text, (said) => void generateSpeech(said, voice));
  useAudioStopsOnLeave();

  return (
    <MediaScreenShell
      values={values}
      results={speech.map((spoken, position) => (
        <TrackCard key={resultKey(spoken.file.artifact.url, position, speech.length)} prompt={spoken.prompt} file={spoken.file} voice={spoken.voice} />
      ))}
      inputs={
        <SendRow label="Speak" sender={sender}>
          <ComposerField value={text} onChange={setText} placeholder="Write something to say…" maxLines={4} enabled={sender.enabled} onSubmit={sender.send} />
          {voices.length > 0 && <VoiceMenu voices={voices} chosen={voice} onChoose={setVoice} />}
        </SendRow>
      }
    />
  );
}
