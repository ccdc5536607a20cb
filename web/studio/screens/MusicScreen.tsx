// Songs from a description and, when given, the user's own lyrics.
import { useState } from "react";
import { useAppStore } from "@/core/store";
import { ComposerField } from "@/core/ui/composer-field";
import { useAudioStopsOnLeave } from "@/studio/audio/sharedAudio";
import { MediaScreenShell, resultKey, SendRow, useMediaSender } from "./MediaScreenShell";
import { studioScreenValues } from "./studioScreens";
import { TrackCard } from "./TrackCard";

const values = studioScreenValues.music;

export function MusicScreen() {
  const [prompt, setPrompt] = useState("");
  const [lyrics, setLyrics] = useState("");
  const tracks = useAppStore((s) => s.generatedTracks);
  const generateMusic = useAppStore((s) => s.generateMusic);
  const sender = useMediaSender(values, prompt, (text) => void generateMusic(text, lyrics.trim()));
  useAudioStopsOnLeave();

  return (
    <MediaScreenShell
      values={values}
      results={tracks.map((track, position) => (
        <TrackCard key={resultKey(track.file.artifact.url, position, tracks.length)} prompt={track.prompt} file={track.file} lyrics={track.lyrics} />
      ))}
      inputs={
        <>
          <ComposerField
            value={lyrics}
            onChange={setLyrics}
            placeholder="Lyrics (leave empty and the model writes its own)…"
            maxLines={6}
            enabled={sender.enabled}
          />
          <div className="pt-2">
            <SendRow label="Generate" sender={sender}>
              <ComposerField
                value={prompt}
                onChange={setPrompt}
                placeholder="Describe the song — genre, mood, instruments…"
                maxLines={3}
                enabled={sender.enabled}
                onSubmit={sender.send}
              />
            </SendRow>
          </div>
        </>
      }
    />
  );
}
