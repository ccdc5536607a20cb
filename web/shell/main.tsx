// The page's bootstrap: problem reports and usage analytics first, so that nothing the first
// render does goes unnoticed or uncounted, then the root gate.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { apiPostAnalytics } from "@/core/api/reporting";
import { useAppStore } from "@/core/store";
import { createNodeManager } from "@/models/manager/nodeManager";
import { createAnalyticsQueue } from "./analytics/analyticsQueue";
import { startAnalytics } from "./analytics/startAnalytics";
import { RootGate } from "./gate/RootGate";
import { installProblemHooks } from "./problems/problemHooks";
import { pageOutbox, reportProblem } from "./problems/reportProblem";
import { pageUpdaterOperations, startUpdateChecks } from "./updates/updateChecks";
import { pagePollDeps } from "./wiring/polls";
import { startUp } from "./wiring/startUp";
import { refuseStrayFileDrops } from "./wiring/strayDrops";
import "./styles.css";

useAppStore.getState().provideNodeManagers(createNodeManager);
void installProblemHooks({ store: useAppStore, outbox: pageOutbox(), report: reportProblem });
startAnalytics(useAppStore, createAnalyticsQueue(apiPostAnalytics));
refuseStrayFileDrops(window);

function startBackgroundWork() {
  startUp(useAppStore, pagePollDeps());
  startUpdateChecks(useAppStore, pageUpdaterOperations, { every: (ms, run) => void setInterval(run, ms) });
}

const container = document.getElementById("root");
if (container) {
  createRoot(container).render(
    <StrictMode>
      <RootGate startBackgroundWork={startBackgroundWork} />
    </StrictMode>,
  );
}
