// The media studio's frame: the tabs of the media screens around the one that is shown.
import type { ComponentType } from "react";
import { useAppStore } from "@/core/store";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { lazyScreen } from "@/shell/router/lazyScreen";
import { GalleryPanel } from "./gallery/GalleryPanel";
import { ImageScreen } from "./screens/ImageScreen";
import { mediaTabs, type MediaScreen } from "./screens/studioScreens";

const mediaScreens: Partial<Record<MediaScreen, ComponentType>> = {
  image: ImageScreen,
  threeDimensional: lazyScreen(async () => (await import("./threeDimensional/ThreeDimensionalScreen")).ThreeDimensionalScreen),
};

export function StudioScreen({ screen }: { screen: MediaScreen }) {
  const setScreen = useAppStore((s) => s.setScreen);
  const Shown = mediaScreens[screen];
  return (
    <ScreenFrame
      title="Tesselyn media"
      tabs={mediaTabs}
      selectedTab={screen}
      onSelectTab={(value) => setScreen(value as MediaScreen)}
      scrolls={false}
    >
      {Shown && <Shown />}
    </ScreenFrame>
  );
}

export const ImageStudioScreen = () => <StudioScreen screen="image" />;
export const ThreeDimensionalStudioScreen = () => <StudioScreen screen="threeDimensional" />;

export function GalleryScreen() {
  return (
    <ScreenFrame title="Gallery">
      <GalleryPanel />
    </ScreenFrame>
  );
}
