// The timed passes of the start-up wiring: the fallback for daemons without an event stream and
// the telemetry readout. Both run one pass at a time, and their timers run only while their
// passes are wanted: a hidden window (in the tray) is not woken by them at all.
import { apiGetRunners } from "@/core/api/models";
import { apiGetTelemetry } from "@/core/api/setup";
import type { Runner } from "@/core/records/setup";
import type { Telemetry } from "@/core/records/telemetry";
import type { AppStore } from "@/core/store";
import { keepEqual } from "@/core/store/keepEqual";

export const FALLBACK_POLL_MS = 3_000;
export const TELEMETRY_POLL_MS = 1_000;

/** Screens that show this device's cards, so they need the readout even with the GPU bar off. */
const telemetryScreens = new Set(["devices", "hardware"]);

export interface PollDeps {
  isVisible: () => boolean;
  /** Calls `changed` whenever the page is shown or hidden. */
  watchVisibility: (changed: () => void) => void;
  /** Runs `pass` every `ms` until the returned stop is called. */
  every: (ms: number, pass: () => void) => () => void;
  getRunners: () => Promise<Runner[]>;
  getTelemetry: () => Promise<Telemetry>;
}

export const pagePollDeps = (): PollDeps => ({
  isVisible: () => document.visibilityState === "visible",
  watchVisibility: (changed) => document.addEventListener("visibilitychange", changed),
  every: (ms, pass) => {
    const timer = setInterval(pass, ms);
    return () => clearInterval(timer);
  },
  getRunners: apiGetRunners,
  getTelemetry: () => apiGetTelemetry(),
});

/**
 * Runs `pass` every `ms` while `wanted` holds, looked at again whenever the page is shown or
 * hidden and after every change of the store. When the timer starts again after a pause the
 * pass runs at once, so that what it shows is not left stale from before.
 */
function everyWhileWanted(store: AppStore, deps: PollDeps, ms: number, wanted: () => boolean, pass: () => void): void {
  let stop: (() => void) | null = null;
  let paused = false;
  const review = () => {
    const want = wanted();
    if (want === (stop !== null)) return;
    if (stop) {
      stop();
      stop = null;
      paused = true;
      return;
    }
    stop = deps.every(ms, pass);
    if (paused) pass();
  };
  deps.watchVisibility(review);
  store.subscribe(review);
  review();
}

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
  everyWhileWanted(store, deps, FALLBACK_POLL_MS, deps.isVisible, pass);
}

// One request at a time: a slow daemon would otherwise pile requests up, and an answer that
// arrives late could replace a newer value. An answer is written only when nothing else wrote
// the telemetry while it was under way (the unreachable reset, a changed GPU selection), and
// only when it says something new: an idle machine answers the same every second, and a write
// would wake every subscriber of the store for nothing.
export function pollTelemetry(store: AppStore, deps: PollDeps): void {
  let resets = 0;
  const pass = singleFlight(async () => {
    const before = store.getState().telemetry;
    const resetsBefore = resets;
    const telemetry = keepEqual(before, await deps.getTelemetry().catch(() => null));
    if (telemetry !== before && resets === resetsBefore && store.getState().telemetry === before) store.setState({ telemetry });
  });
  const shown = () => {
    const state = store.getState();
    return (state.showGpuStatusBar || telemetryScreens.has(state.screen)) && deps.isVisible();
  };
  everyWhileWanted(store, deps, TELEMETRY_POLL_MS, shown, () => {
    if (store.getState().agentReachable) pass();
    else {
      resets += 1;
      if (store.getState().telemetry !== null) store.setState({ telemetry: null });
    }
  });
}
