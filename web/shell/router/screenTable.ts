// Every screen the router shows, each in its own chunk so the main script stays small; a screen
// missing here shows the "not available yet" panel under its name. A screen's folder bears its id,
// or its label where the id, a value the store keeps, names it otherwise: `runners` in
// models/runtimes, `templates` in studio/comfyui, `settings` in settings/user. `devices` is the
// network screen held to its list, beside it; the media screens load through their tabs' frame,
// studio/screens/StudioScreen, which names each one's module.
import type { ComponentType } from "react";
import type { Screen } from "@/core/store/screens";
import { lazyScreen } from "@/core/ui/lazy-screen";

export const screenNames: Record<Screen, string> = {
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

export const screenComponents: Partial<Record<Screen, ComponentType>> = {
  session: lazyScreen(async () => (await import("@/sessions/session/SessionScreen")).SessionScreen),
  sessions: lazyScreen(async () => (await import("@/sessions/screen/SessionsScreen")).SessionsScreen),
  image: lazyScreen(async () => (await import("@/studio/screens/StudioScreen")).ImageStudioScreen),
  video: lazyScreen(async () => (await import("@/studio/screens/StudioScreen")).VideoStudioScreen),
  music: lazyScreen(async () => (await import("@/studio/screens/StudioScreen")).MusicStudioScreen),
  voice: lazyScreen(async () => (await import("@/studio/screens/StudioScreen")).VoiceStudioScreen),
  speechToText: lazyScreen(async () => (await import("@/studio/screens/StudioScreen")).TranscriptionStudioScreen),
  gallery: lazyScreen(async () => (await import("@/studio/gallery/GalleryScreen")).GalleryScreen),
  threeDimensional: lazyScreen(async () => (await import("@/studio/screens/StudioScreen")).ThreeDimensionalStudioScreen),
  templates: lazyScreen(async () => (await import("@/studio/comfyui/ComfyUiScreen")).ComfyUiScreen),
  chat: lazyScreen(async () => (await import("@/studio/chat/ChatScreen")).ChatScreen),
  appearance: lazyScreen(async () => (await import("@/settings/appearance/AppearancePage")).AppearancePage),
  network: lazyScreen(async () => (await import("@/models/network/NetworkScreen")).NetworkScreen),
  devices: lazyScreen(async () => (await import("@/models/network/DevicesScreen")).DevicesScreen),
  device: lazyScreen(async () => (await import("@/models/device/DevicePage")).DevicePage),
  hardware: lazyScreen(async () => (await import("@/models/hardware/HardwarePage")).HardwarePage),
  runners: lazyScreen(async () => (await import("@/models/runtimes/RuntimesPanel")).RuntimesPanel),
  access: lazyScreen(async () => (await import("@/settings/access/AccessSharingPage")).AccessSharingPage),
  settings: lazyScreen(async () => (await import("@/settings/user/UserSettingsPage")).UserSettingsPage),
  feedback: lazyScreen(async () => (await import("@/settings/feedback/FeedbackForm")).FeedbackForm),
  models: lazyScreen(async () => (await import("@/models/screen/ModelsScreen")).ModelsScreen),
  agents: lazyScreen(async () => (await import("@/agents/screen/AgentsScreen")).AgentsScreen),
  playground: lazyScreen(async () => (await import("@/agents/playground/PlaygroundScreen")).PlaygroundScreen),
  tools: lazyScreen(async () => (await import("@/agents/tools/ToolServersScreen")).ToolServersScreen),
  apiKeys: lazyScreen(async () => (await import("@/agents/apiKeys/ApiKeysScreen")).ApiKeysScreen),
};

export const NotAvailableYet = lazyScreen(async () => (await import("./NotAvailableYet")).NotAvailableYet);
