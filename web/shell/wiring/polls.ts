// The timed passes of the start-up wiring: the fallback for daemons without an event stream and
// the telemetry readout. Both run one pass at a time and skip passes while the page is hidden.
import { apiGetRunners } from "@/core/api/models";
import { apiGetTelemetry } from "@/core/api/setup";
import type { Runner } from "@/core/records/setup";
import type { Telemetry } from "@/core/records/telemetry";
import type { AppStore } from "@/core/store";

export const FALLBACK_POLL_MS = 3_000;
export const TELEMETRY_POLL_MS = 1_000;

/** Screens that show this device's cards, so they need the readout even with the GPU bar off. */
const telemetryScreens = new Set(["devices", "hardware"]);

export interface PollDeps {
  isVisible: () => boolean;
  every: (ms: number, pass: () => void) => void;
  getRunners: () => Promise<Runner[]>;
  getTelemetry: () => Promise<Telemetry>;
}

export const pagePollDeps = (): PollDeps => ({
  isVisible: () => document.visibilityState === "visible",
  every: (ms, pass) => void setInterval(pass, ms),
  getRunners: apiGetRunners,
  getTelemetry: () => apiGetTelemetry(),
});

/** Wraps a pass so that a tick while the previous pass still runs does nothing. */
function singleFlight(pass: () => Promise<void>): () => void {
  let running = false;
  return () => {
    if (running) return;
    running = true;
    void pass().finally(() => {
      running = false;
    });
  };
}

export function pollFallback(store: AppStore, deps: PollDeps): void {
  const pass = singleFlight(async () => {
    await store.getState().refresh();
    const runners = await deps.getRunners().catch((): Runner[] => []);
    store.setState({ runners });
    // Without the sessions channel this pass is what moves session states and notifications.
    await store.getState().loadSessions();
  });
  deps.every(FALLBACK_POLL_MS, () => {
    if (deps.isVisible()) pass();
  });
}

// One request at a time: a slow daemon would otherwise pile requests up, and an answer that
// arrives late could replace a newer value. An answer is written only when nothing else wrote
// the telemetry while it was under way (the unreachable reset, a changed GPU selection).
export function pollTelemetry(store: AppStore, deps: PollDeps): void {
  let resets = 0;
  const pass = singleFlight(async () => {
    const before = store.getState().telemetry;
    const resetsBefore = resets;
    const telemetry = await deps.getTelemetry().catch(() => null);
    if (resets === resetsBefore && store.getState().telemetry === before) store.setState({ telemetry });
  });
  deps.every(TELEMETRY_POLL_MS, () => {
    const state = store.getState();
    if (!(state.showGpuStatusBar || telemetryScreens.has(state.screen)) || !deps.isVisible()) return;
    if (state.agentReachable) pass();
    else {
      resets += 1;
      store.setState({ telemetry: null });
    }
  });
}
