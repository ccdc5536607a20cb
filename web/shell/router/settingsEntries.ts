// The settings column's entries, in order, and the frame's own page texts.
import {
  BotIcon,
  BoxesIcon,
  CpuIcon,
  FlaskConicalIcon,
  KeyRoundIcon,
  MessageSquareExclamationPointIcon,
  MonitorSmartphoneIcon,
  PanelsTopLeftIcon,
  PlugIcon,
  ServerIcon,
  UserRoundIcon,
  UsersIcon,
  type LucideIcon,
} from "lucide-react";
import type { Screen } from "@/core/store/screens";

export interface SettingsEntry {
  screen: Screen;
  label: string;
  icon: LucideIcon;
}

export const settingsEntries: readonly SettingsEntry[] = [
  { screen: "settings", label: "User", icon: UserRoundIcon },
  { screen: "apiKeys", label: "API keys", icon: KeyRoundIcon },
  { screen: "devices", label: "Devices", icon: MonitorSmartphoneIcon },
  { screen: "access", label: "Access & sharing", icon: UsersIcon },
  { screen: "hardware", label: "Hardware", icon: ServerIcon },
  { screen: "agents", label: "Agents", icon: BotIcon },
  { screen: "tools", label: "Tools", icon: PlugIcon },
  { screen: "runners", label: "Runtimes", icon: CpuIcon },
  { screen: "models", label: "Models", icon: BoxesIcon },
  { screen: "playground", label: "Playground", icon: FlaskConicalIcon },
  { screen: "appearance", label: "Appearance", icon: PanelsTopLeftIcon },
  { screen: "feedback", label: "Feedback", icon: MessageSquareExclamationPointIcon },
];

/** The agents entry needs the daemon's integrations list. */
export const visibleSettingsEntries = (integrationsReady: boolean) =>
  settingsEntries.filter((entry) => entry.screen !== "agents" || integrationsReady);

export interface FramedPage {
  title: string;
  description: string;
}

export const framedPages: Partial<Record<Screen, FramedPage>> = {
  runners: {
    title: "Runtimes",
    description: "The engines on this computer that serve models, and whether your other devices may use them.",
  },
  apiKeys: { title: "API keys", description: "Keys for tools that reach your models through Tesselyn." },
  access: {
    title: "Access & sharing",
    description: "Who may use this device, and the sessions and ports it offers your others.",
  },
  hardware: { title: "Hardware", description: "This machine's graphics cards, their drivers, and which cards serve." },
  appearance: { title: "Appearance", description: "What the window shows." },
  tools: { title: "Tools", description: "The tool servers every agent and chat reaches through Tesselyn." },
  playground: { title: "Playground", description: "Try any model on your devices through the same API your tools use." },
  feedback: { title: "Feedback", description: "Tell us what went wrong or what you would like." },
};
