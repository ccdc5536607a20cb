// The main layout: the sidebar beside the current screen, and the two bottom bars below.
import { useAppStore } from "@/core/store";
import { GpuStatusBar } from "../bars/GpuStatusBar";
import { RelayUsageBanner } from "../bars/RelayUsageBanner";
import { ScreenErrorBoundary } from "../problems/ScreenErrorBoundary";
import { reportProblem } from "../problems/reportProblem";
import { ScreenRouter } from "../router/ScreenRouter";
import { Sidebar } from "../sidebar/Sidebar";

export function MainLayout() {
  const screen = useAppStore((s) => s.screen);
  return (
    <div className="flex h-full flex-col" data-testid="main-layout">
      <div className="flex min-h-0 flex-1">
        <Sidebar />
        <main className="min-w-0 flex-1" data-screen={screen}>
          {/* A new boundary per screen: moving away from a broken screen recovers it. */}
          <ScreenErrorBoundary key={screen} screen={screen} report={reportProblem}>
            <ScreenRouter screen={screen} />
          </ScreenErrorBoundary>
        </main>
      </div>
      <RelayUsageBanner />
      <GpuStatusBar />
    </div>
  );
}
