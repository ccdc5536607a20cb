// Chooses the one screen the main layout shows from the store's `screen`. Settings screens sit in
// the settings frame, and those with a page text of the frame's own inside a titled frame.
import type { ReactNode } from "react";
import type { Screen } from "@/core/store/screens";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { sectionOfScreen } from "../sidebar/sections";
import { ScreenSuspense } from "@/core/ui/lazy-screen";
import { NotAvailableYet, screenComponents, screenNames } from "./screenTable";
import { SettingsFrame } from "@/settings/frame/SettingsFrame";
import { framedPageOf } from "@/settings/frame/settingsEntries";

function ScreenContent({ screen }: { screen: Screen }) {
  const Component = screenComponents[screen];
  return Component ? <Component /> : <NotAvailableYet name={screenNames[screen]} />;
}

function framed(screen: Screen, content: ReactNode): ReactNode {
  const page = framedPageOf(screen);
  return page ? (
    <ScreenFrame title={page.title} description={page.description}>
      {content}
    </ScreenFrame>
  ) : (
    content
  );
}

export function ScreenRouter({ screen }: { screen: string }) {
  if (!Object.hasOwn(screenNames, screen)) return null;
  const known = screen as Screen;
  const content = (
    <ScreenSuspense>
      <ScreenContent screen={known} />
    </ScreenSuspense>
  );
  if (sectionOfScreen(known) === "settings") return <SettingsFrame>{framed(known, content)}</SettingsFrame>;
  return content;
}
