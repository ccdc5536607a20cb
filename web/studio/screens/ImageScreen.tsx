// Pictures from a description, drawn by an image model of the fleet.
import { useState } from "react";
import { useAppStore } from "@/core/store";
import { ComposerField } from "@/core/ui/composer-field";
import { QualityPicker } from "@/core/ui/quality-picker";
import { ImageCard } from "./ImageCard";
import { MediaScreenShell, resultKey, SendRow, useMediaSender } from "./MediaScreenShell";
import { studioScreenValues } from "./studioScreens";

const values = studioScreenValues.image;

export function ImageScreen() {
  const [prompt, setPrompt] = useState("");
  const images = useAppStore((s) => s.generatedImages);
  const quality = useAppStore((s) => s.imageQuality);
  const setQuality = useAppStore((s) => s.setImageQuality);
  const generateImage = useAppStore((s) => s.generateImage);
  const sender = useMediaSender(values, prompt, (text) => void generateImage(text));

  return (
    <MediaScreenShell
      values={values}
      results={images.map((image, position) => (
        <ImageCard key={resultKey(image.file.artifact.url, position, images.length)} prompt={image.prompt} file={image.file} />
      ))}
      inputs={
        <>
          <div className="pb-2">
            <QualityPicker quality={quality} enabled={sender.enabled} onPick={setQuality} />
          </div>
          <SendRow label="Generate" sender={sender}>
            <ComposerField value={prompt} onChange={setPrompt} placeholder="Describe an image…" maxLines={4} enabled={sender.enabled} onSubmit={sender.send} />
          </SendRow>
        </>
      }
    />
  );
}
