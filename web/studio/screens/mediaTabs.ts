// The tabs of the media studio. Kept apart from the screens' values so that the studio's frame
// shares no module with the screens it loads on demand.
import type { MediaScreen } from "./studioScreens";

/** The media tabs, in their order. */
export const mediaTabs: { value: MediaScreen; label: string }[] = [
  { value: "image", label: "Images" },
  { value: "video", label: "Video" },
  { value: "threeDimensional", label: "3D" },
  { value: "music", label: "Music" },
  { value: "voice", label: "Voice" },
  { value: "speechToText", label: "Transcribe" },
];
