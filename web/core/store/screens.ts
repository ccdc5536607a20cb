// The screens the main layout can show. There is no address routing: the store's `screen` alone
// decides, and the studio remembers its last screen for the sidebar's Media entry. The shell's
// screen table names the module that draws each.

export const studioScreens = [
  "templates",
  "image",
  "video",
  "threeDimensional",
  "music",
  "voice",
  "speechToText",
  "gallery",
] as const;

export type StudioScreen = (typeof studioScreens)[number];

export const otherScreens = [
  "network",
  "device",
  "sessions",
  "session",
  "chat",
  "models",
  "agents",
  "devices",
  "runners",
  "settings",
  "apiKeys",
  "access",
  "hardware",
  "appearance",
  "tools",
  "playground",
  "feedback",
] as const;

export type Screen = StudioScreen | (typeof otherScreens)[number];

export function isStudioScreen(screen: string): screen is StudioScreen {
  return (studioScreens as readonly string[]).includes(screen);
}

/** The screen a settings tab lives on. */
export function settingsScreenOf(tab: string): Screen {
  if (tab === "keys") return "apiKeys";
  if (tab === "problems") return "feedback";
  return "settings";
}

/** The screen a devices tab lives on. */
export function devicesScreenOf(tab: string): Screen {
  if (tab === "access" || tab === "sharing") return "access";
  if (tab === "hardware") return "hardware";
  if (tab === "runtimes") return "runners";
  return "devices";
}
