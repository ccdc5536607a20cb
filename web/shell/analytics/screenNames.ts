// The screen groups analytics counts; only these names leave the page, never content.

const ownNames = new Set(["chat", "models", "agents", "devices", "image", "video", "music", "voice", "settings"]);

export function analyticsScreenName(screen: string): string {
  if (screen === "sessions" || screen === "session") return "sessions";
  if (ownNames.has(screen)) return screen;
  if (screen === "threeDimensional") return "3d";
  if (screen === "speechToText") return "transcribe";
  if (screen === "gallery" || screen === "templates") return "studio";
  return "other";
}
