// The sidebar's sections and where each screen belongs. The section decides which entry is
// highlighted and where the section buttons lead.
import { isStudioScreen, otherScreens, type Screen, type StudioScreen } from "@/core/store/screens";

export type SidebarSection = "network" | "sessions" | "chat" | "studio" | "settings";

/** The sections that fold, in the order the sidebar shows them. */
export const collapsibleSections = ["sessions", "chat", "studio"] as const;
export type CollapsibleSection = (typeof collapsibleSections)[number];

// Every other screen the store knows is a settings page.
const mainScreens = new Set<string>(["network", "device", "chat", "sessions", "session"]);
const isSettingsScreen = (screen: string) => (otherScreens as readonly string[]).includes(screen) && !mainScreens.has(screen);

export function sectionOfScreen(screen: string): SidebarSection {
  if (isStudioScreen(screen)) return "studio";
  if (screen === "network" || screen === "device") return "network";
  if (screen === "chat") return "chat";
  if (screen === "sessions" || screen === "session") return "sessions";
  if (isSettingsScreen(screen)) return "settings";
  return "sessions";
}

/** Where a section's entry button leads; the studio returns to its last screen. */
export function screenOfSection(section: SidebarSection, studioScreen: StudioScreen): Screen {
  switch (section) {
    case "network":
      return "network";
    case "chat":
      return "chat";
    case "sessions":
      return "sessions";
    case "studio":
      return studioScreen;
    case "settings":
      return "settings";
  }
}

export interface StudioEntry {
  label: string;
  screen: StudioScreen;
  /** The screens the entry stands for; the entry is current on any of them. */
  covers: readonly StudioScreen[];
}

export const studioEntries: readonly StudioEntry[] = [
  { label: "ComfyUI", screen: "templates", covers: ["templates"] },
  {
    label: "Tesselyn media",
    screen: "image",
    covers: ["image", "video", "threeDimensional", "music", "voice", "speechToText"],
  },
  { label: "Gallery", screen: "gallery", covers: ["gallery"] },
];

/** A studio entry keeps the remembered studio screen when that is one of its own. */
export function screenOfStudioEntry(entry: StudioEntry, studioScreen: StudioScreen): StudioScreen {
  return entry.covers.includes(studioScreen) ? studioScreen : entry.screen;
}
