// Clips from a description, rendered by a video model of the fleet.
import { useState } from "react";
import { useAppStore } from "@/core/store";
import { ComposerField } from "@/core/ui/composer-field";
import { QualityPicker } from "@/core/ui/quality-picker";
import { ClipCard } from "./ClipCard";
import { MediaScreenShell, resultKey, SendRow, useMediaSender } from "./MediaScreenShell";
import { studioScreenValues } from "./studioScreens";

const values = studioScreenValues.video;

export function VideoScreen() {
  const [prompt, setPrompt] = useState("");
  const clips = useAppStore((s) => s.generatedClips);
  const quality = useAppStore((s) => s.videoQuality);
  const setQuality = useAppStore((s) => s.setVideoQuality);
  const generateVideo = useAppStore((s) => s.generateVideo);
  const sender = useMediaSender(values, prompt, (text) => void generateVideo(text));

  return (
    <MediaScreenShell
      values={values}
      results={clips.map((clip, position) => (
        <ClipCard key={resultKey(clip.files[0]?.artifact.url ?? "", position, clips.length)} prompt={clip.prompt} files={clip.files} />
      ))}
      inputs={
        <>
          <div className="pb-2">
            <QualityPicker quality={quality} enabled={sender.enabled} onPick={setQuality} />
          </div>
          <SendRow label="Generate" sender={sender}>
            <ComposerField value={prompt} onChange={setPrompt} placeholder="Describe a clip…" maxLines={4} enabled={sender.enabled} onSubmit={sender.send} />
          </SendRow>
        </>
      }
    />
  );
}
