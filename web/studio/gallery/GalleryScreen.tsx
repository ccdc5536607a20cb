// The gallery in its frame.
import { ScreenFrame } from "@/core/ui/screen-frame";
import { GalleryPanel } from "./GalleryPanel";

export function GalleryScreen() {
  return (
    <ScreenFrame title="Gallery">
      <GalleryPanel />
    </ScreenFrame>
  );
}
