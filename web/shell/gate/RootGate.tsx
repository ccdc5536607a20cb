// The page's root: starts the background work once and shows, in order of precedence, the
// unreachable screen, nothing under the connecting veil, sign-in, the set-up guide, the account
// step, the main layout or onboarding.
import { useEffect } from "react";
import { useAppStore } from "@/core/store";
import { ConnectingVeil } from "@/core/ui/connecting-veil";
import { ScreenErrorBoundary } from "../problems/ScreenErrorBoundary";
import { reportProblem } from "../problems/reportProblem";
import { lazyScreen, ScreenSuspense } from "@/core/ui/lazy-screen";
import { gateChoice, veilShown, type GateChoice } from "./gateChoice";

export interface RootGateProps {
  /** Starts the page's background work; the callee makes sure it runs once per page. */
  startBackgroundWork: () => void;
}

// Each full-window screen is its own chunk, the main layout too: the page's first script then
// holds only what every start needs, and the layout's chunk loads while the daemon is asked.
const MainLayout = lazyScreen(async () => (await import("../layout/MainLayout")).MainLayout);
const UnreachableScreen = lazyScreen(async () => (await import("../unreachable/UnreachableScreen")).UnreachableScreen);
const SignInScreen = lazyScreen(async () => (await import("../account/SignInScreen")).SignInScreen);
const AttachAccountScreen = lazyScreen(async () => (await import("../account/AttachAccountScreen")).AttachAccountScreen);
const OnboardingScreen = lazyScreen(async () => (await import("../onboarding/OnboardingScreen")).OnboardingScreen);
const SetupGuide = lazyScreen(async () => (await import("../onboarding/SetupGuide")).SetupGuide);

function GateContent({ choice }: { choice: GateChoice }) {
  switch (choice) {
    case "unreachable":
      return <UnreachableScreen />;
    case "connecting":
      return null;
    case "signIn":
      return <SignInScreen />;
    case "setupGuide":
      return <SetupGuide />;
    case "accountStep":
      return <AttachAccountScreen />;
    case "main":
      return <MainLayout />;
    case "onboarding":
      return <OnboardingScreen />;
  }
}

export function RootGate({ startBackgroundWork }: RootGateProps) {
  const choice = useAppStore(gateChoice);
  const veil = useAppStore(veilShown);
  useEffect(startBackgroundWork, [startBackgroundWork]);
  useEffect(MainLayout.preload, []);
  // Each tooltip brings its own provider, so the tooltip and popper code stay in the screens' chunks.
  return (
    <div className="relative h-screen" data-gate={choice}>
      <ScreenErrorBoundary key={choice} screen={choice} report={reportProblem}>
        <ScreenSuspense>
          <GateContent choice={choice} />
        </ScreenSuspense>
      </ScreenErrorBoundary>
      <ConnectingVeil visible={veil} />
    </div>
  );
}
