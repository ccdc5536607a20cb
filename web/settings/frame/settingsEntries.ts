// The settings column's entries, in order: each names its screen and, where the page sits in a
// frame titled with the entry's label, the line under that title.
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
  /** The titled frame's line under the label; a page without one draws its own title. */
  description?: string;
}

export const settingsEntries: readonly SettingsEntry[] = [
  { screen: "settings", label: "User", icon: UserRoundIcon },
  {
    screen: "apiKeys",
    label: "API keys",
    icon: KeyRoundIcon,
    description: "Keys for tools that reach your models through Tesselyn.",
  },
  { screen: "devices", label: "Devices", icon: MonitorSmartphoneIcon },
  {
    screen: "access",
    label: "Access & sharing",
    icon: UsersIcon,
    description: "Who may use this device, and the sessions and ports it offers your others.",
  },
  {
    screen: "hardware",
    label: "Hardware",
    icon: ServerIcon,
    description: "This machine's graphics cards, their drivers, and which cards serve.",
  },
  { screen: "agents", label: "Agents", icon: BotIcon },
  {
    screen: "tools",
    label: "Tools",
    icon: PlugIcon,
    description: "The tool servers every agent and chat reaches through Tesselyn.",
  },
  {
    screen: "runners",
    label: "Runtimes",
    icon: CpuIcon,
    description: "The engines on this computer that serve models, and whether your other devices may use them.",
  },
  { screen: "models", label: "Models", icon: BoxesIcon },
  {
    screen: "playground",
    label: "Playground",
    icon: FlaskConicalIcon,
    description: "Try any model on your devices through the same API your tools use.",
  },
  { screen: "appearance", label: "Appearance", icon: PanelsTopLeftIcon, description: "What the window shows." },
  {
    screen: "feedback",
    label: "Feedback",
    icon: MessageSquareExclamationPointIcon,
    description: "Tell us what went wrong or what you would like.",
  },
];

/** The agents entry needs the daemon's integrations list. */
export const visibleSettingsEntries = (integrationsReady: boolean) =>
  settingsEntries.filter((entry) => entry.screen !== "agents" || integrationsReady);

export interface FramedPage {
  title: string;
  description: string;
}

/** The titled frame a settings screen sits in, or null where the page draws its own title. */
export function framedPageOf(screen: Screen): FramedPage | null {
  const entry = settingsEntries.find((candidate) => candidate.screen === screen);
  return entry?.description === undefined ? null : { title: entry.label, description: entry.description };
}
