// Chooses the one screen the main layout shows from the store's `screen`. Screens that are not
// part of this build yet show a plain panel under their own name.
import type { ReactNode } from "react";
import type { Screen } from "@/core/store/screens";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { sectionOfScreen } from "../sidebar/sections";
import { AppearancePage } from "./AppearancePage";
import { NotAvailableYet } from "./NotAvailableYet";
import { SettingsFrame } from "./SettingsFrame";
import { framedPages } from "./settingsEntries";

const screenNames: Record<Screen, string> = {
  templates: "ComfyUI",
  image: "Image",
  video: "Video",
  threeDimensional: "3D",
  music: "Music",
  voice: "Voice",
  speechToText: "Speech to text",
  gallery: "Gallery",
  network: "Network",
  device: "Device",
  sessions: "Agent sessions",
  session: "Session",
  chat: "Chat",
  models: "Models",
  agents: "Agents",
  devices: "Devices",
  runners: "Runtimes",
  settings: "User",
  apiKeys: "API keys",
  access: "Access & sharing",
  hardware: "Hardware",
  appearance: "Appearance",
  tools: "Tools",
  playground: "Playground",
  feedback: "Feedback",
};

/** A settings page with its own title and description, its content still to come. */
function FramedPlaceholder({ screen }: { screen: Screen }) {
  const page = framedPages[screen];
  const panel = <NotAvailableYet name={screenNames[screen]} />;
  return page ? (
    <ScreenFrame title={page.title} description={page.description}>
      {panel}
    </ScreenFrame>
  ) : (
    panel
  );
}


function settingsContent(screen: Screen): ReactNode {
  if (screen === "appearance") return <AppearancePage />;
  return <FramedPlaceholder screen={screen} />;
}

export function ScreenRouter({ screen }: { screen: string }) {
  if (!Object.hasOwn(screenNames, screen)) return null;
  const known = screen as Screen;
  if (sectionOfScreen(known) === "settings") return <SettingsFrame>{settingsContent(known)}</SettingsFrame>;
  return <NotAvailableYet name={screenNames[known]} />;
}
