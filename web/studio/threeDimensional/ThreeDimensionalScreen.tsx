// A photo of an object lifted into a textured 3D model by a 3D model of the fleet.
import { useState } from "react";
import { errorMessageOr } from "@/core/display/errors";
import { useAppStore } from "@/core/store";
import { bytesToBase64 } from "@/core/host/base64";
import { Button } from "@/core/ui/button";
import { pickFile, type PickedFile } from "@/core/host/files";
import { MediaScreenShell, resultKey, useHasKind } from "@/studio/screens/MediaScreenShell";
import { studioScreenValues } from "@/studio/screens/studioScreens";
import { ModelCard } from "./ModelCard";
import { prepareLiftPhoto, type PreparedPhoto } from "./prepareLiftPhoto";

const values = studioScreenValues.threeDimensional;

export function ThreeDimensionalScreen() {
  const [photo, setPhoto] = useState<PreparedPhoto | null>(null);
  const [note, setNote] = useState("");
  const models = useAppStore((s) => s.generatedModels);
  const slot = useAppStore((s) => s.threeDimensional);
  const generate = useAppStore((s) => s.generateThreeDimensional);
  const enabled = useHasKind(values.kind);
  const canSend = enabled && photo !== null && !slot.generating && slot.selected !== null;

  const choose = async () => {
    let picked: PickedFile | null;
    try {
      picked = await pickFile("Choose a photo", "Images", ["png", "jpg", "jpeg", "webp"]);
    } catch (refusal) {
      // The host may refuse to read the file it offered (moved, unreadable, too big for the bridge).
      setNote(errorMessageOr(refusal, "could not read the photo"));
      return;
    }
    if (picked === null) return;
    const prepared = await prepareLiftPhoto(picked.name, picked.bytes);
    if (prepared === null) {
      setNote(`could not read ${picked.name} as an image`);
      return;
    }
    setPhoto(prepared);
    setNote("");
  };
  const send = () => {
    if (canSend) void generate(bytesToBase64(photo.bytes), photo.mediaType, photo.name, photo.previewUrl);
  };

  return (
    <MediaScreenShell
      values={values}
      results={models.map((model, position) => (
        <ModelCard key={resultKey(model.file.artifact.url, position, models.length)} model={model} />
      ))}
      inputs={
        <>
          {note !== "" && <div className="pb-1 text-[11px] text-text-faint" role="status">{note}</div>}
          <div className="flex items-end gap-2.5">
            <Button type="button" variant="raised" size="media" disabled={!enabled} onClick={() => void choose()}>
              Choose a photo…
            </Button>
            <div className="flex min-w-0 flex-1 items-center gap-2 self-center">
              {photo === null ? (
                <span className="text-[12px] text-text-faint">an object photographed on a plain background lifts best</span>
              ) : (
                <>
                  {photo.previewUrl !== "" && (
                    <img src={photo.previewUrl} alt="" className="size-11 shrink-0 rounded-[8px] object-cover" data-testid="chosen-photo" />
                  )}
                  <span className="truncate text-[13px]" data-testid="chosen-photo-name">{photo.name}</span>
                </>
              )}
            </div>
            <Button variant="main" size="send" disabled={!canSend} onClick={send}>
              {slot.generating ? "…" : "Lift to 3D"}
            </Button>
          </div>
        </>
      }
    />
  );
}
