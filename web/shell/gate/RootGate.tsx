// The page's root: starts the background work once and shows, in order of precedence, the
// unreachable screen, nothing under the connecting veil, sign-in, the set-up guide, the account
// step, the main layout or onboarding.
import { useEffect } from "react";
import { useAppStore } from "@/core/store";
import { ConnectingVeil } from "@/core/ui/connecting-veil";
import { MainLayout } from "../layout/MainLayout";
import { ScreenErrorBoundary } from "../problems/ScreenErrorBoundary";
import { reportProblem } from "../problems/reportProblem";
import { lazyScreen, ScreenSuspense } from "../router/lazyScreen";
import { NotAvailableYet } from "../router/screenTable";
import { gateChoice, veilShown, type GateChoice } from "./gateChoice";

export interface RootGateProps {
  /** Starts the page's background work; the callee makes sure it runs once per page. */
  startBackgroundWork: () => void;
}

// Each full-window screen is its own chunk; the main layout is what most starts show, so it stays.
const UnreachableScreen = lazyScreen(async () => (await import("../unreachable/UnreachableScreen")).UnreachableScreen);

function GateContent({ choice }: { choice: GateChoice }) {
  switch (choice) {
    case "unreachable":
      return <UnreachableScreen />;
    case "connecting":
      return null;
    case "signIn":
      return <NotAvailableYet name="Sign in" />;
    case "setupGuide":
      return <NotAvailableYet name="Set-up guide" />;
    case "accountStep":
      return <NotAvailableYet name="Account" />;
    case "main":
      return <MainLayout />;
    case "onboarding":
      return <NotAvailableYet name="Onboarding" />;
  }
}

export function RootGate({ startBackgroundWork }: RootGateProps) {
  const choice = useAppStore(gateChoice);
  const veil = useAppStore(veilShown);
  useEffect(startBackgroundWork, [startBackgroundWork]);
  // No tooltip provider here: each tooltip brings its own, so the main script does not carry the
  // pop-up positioning that only screens' tooltips, menus and selects use.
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
