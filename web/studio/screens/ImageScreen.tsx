// Pictures from a description, drawn by an image model of the fleet.
import { useState } from "react";
import { useAppStore } from "@/core/store";
import { ComposerField } from "@/core/ui/composer-field";
import { QualityPicker } from "@/core/ui/quality-picker";
import { StudioSendButton } from "@/studio/layout/studioParts";
import { ImageCard } from "./ImageCard";
import { MediaScreenShell, useHasKind } from "./MediaScreenShell";
import { studioScreenValues } from "./studioScreens";

const values = studioScreenValues.image;

export function ImageScreen() {
  const [prompt, setPrompt] = useState("");
  const images = useAppStore((s) => s.generatedImages);
  const slot = useAppStore((s) => s.image);
  const quality = useAppStore((s) => s.imageQuality);
  const setQuality = useAppStore((s) => s.setImageQuality);
  const generateImage = useAppStore((s) => s.generateImage);
  const enabled = useHasKind(values.kind);
  const canSend = enabled && slot.selected !== null && !slot.generating && prompt.trim() !== "";
  const send = () => {
    if (canSend) void generateImage(prompt.trim());
  };

  return (
    <MediaScreenShell
      values={values}
      results={images.map((image, position) => (
        <ImageCard key={`${image.file.artifact.url}#${position}`} prompt={image.prompt} file={image.file} />
      ))}
      inputs={
        <>
          <div className="pb-2">
            <QualityPicker quality={quality} enabled={enabled} onPick={setQuality} />
          </div>
          <div className="flex items-end gap-2.5">
            <ComposerField value={prompt} onChange={setPrompt} placeholder="Describe an image…" maxLines={4} enabled={enabled} onSubmit={send} />
            <StudioSendButton label="Generate" busy={slot.generating} canSend={canSend} onSend={send} />
          </div>
        </>
      }
    />
  );
}
