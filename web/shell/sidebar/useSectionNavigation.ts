// What the sidebar's section buttons do: close the new-session composer when going to the
// sessions, show the section's screen, and bring the devices and conversations up to date.
import { useCallback } from "react";
import { useAppStore } from "@/core/store";
import { screenOfSection, type SidebarSection } from "./sections";

export function goToSection(section: SidebarSection): void {
  const state = useAppStore.getState();
  if (section === "sessions") state.closeNewSession();
  state.setScreen(screenOfSection(section, state.studioScreen));
  void state.refresh();
}

export const useGoToSection = () => useCallback((section: SidebarSection) => goToSection(section), []);
