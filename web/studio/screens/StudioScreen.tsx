// The media studio's frame: the tabs of the media screens around the one that is shown. Each
// media screen is a chunk of its own, fetched when its tab is first shown; this frame shares no
// module with them, so that it stays a chunk of its own too.
import { useAppStore } from "@/core/store";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { lazyScreen, ScreenSuspense, type LazyScreen } from "@/core/ui/lazy-screen";
import { mediaTabs } from "./mediaTabs";
import type { MediaScreen } from "./studioScreens";

const mediaScreens: Partial<Record<MediaScreen, LazyScreen<object>>> = {
  image: lazyScreen(async () => (await import("./ImageScreen")).ImageScreen),
  video: lazyScreen(async () => (await import("./VideoScreen")).VideoScreen),
  music: lazyScreen(async () => (await import("./MusicScreen")).MusicScreen),
  voice: lazyScreen(async () => (await import("./VoiceScreen")).VoiceScreen),
  threeDimensional: lazyScreen(async () => (await import("../threeDimensional/ThreeDimensionalScreen")).ThreeDimensionalScreen),
  speechToText: lazyScreen(async () => (await import("./TranscriptionScreen")).TranscriptionScreen),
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
      <ScreenSuspense>{Shown && <Shown />}</ScreenSuspense>
    </ScreenFrame>
  );
}

export const ImageStudioScreen = () => <StudioScreen screen="image" />;
export const VideoStudioScreen = () => <StudioScreen screen="video" />;
export const MusicStudioScreen = () => <StudioScreen screen="music" />;
export const VoiceStudioScreen = () => <StudioScreen screen="voice" />;
export const ThreeDimensionalStudioScreen = () => <StudioScreen screen="threeDimensional" />;
export const TranscriptionStudioScreen = () => <StudioScreen screen="speechToText" />;
