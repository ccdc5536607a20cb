// When the application looks for an update of itself: at start, every 6 hours, and whenever the
// daemon reports that an update of this application was asked for. What a check does belongs to
// the updater, which hands its operations in.
import type { AppState, AppStore } from "@/core/store";

export const UPDATE_CHECK_INTERVAL_MS = 21_600_000;

export interface UpdaterOperations {
  /** Lets the updater act on its own from now on (install what it finds, restart when asked). */
  start: () => void;
  /** A regular check for a newer version. */
  check: () => void;
  /** The daemon asked for an update: check, install or restart as the updater's state says. */
  requested: () => void;
}

export interface UpdateCheckDeps {
  every: (ms: number, run: () => void) => void;
}

const updateRequested = (state: AppState) => state.status?.update?.requested === true;

let started = false;

export function startUpdateChecks(store: AppStore, updater: UpdaterOperations, deps: UpdateCheckDeps): void {
  if (started) return;
  started = true;
  updater.start();
  updater.check();
  deps.every(UPDATE_CHECK_INTERVAL_MS, updater.check);
  store.subscribe((state, previous) => {
    if (updateRequested(state) && !updateRequested(previous)) updater.requested();
  });
}

// The updater itself is fetched with its first use, which keeps it out of the page's main script;
// the calls keep their order, as they all wait for the same fetch.
const pageUpdater = () => import("./pageUpdater").then((module) => module.pageUpdater);

/** The page's updater, as the schedule hands work to it. */
export const pageUpdaterOperations: UpdaterOperations = {
  start: () => void pageUpdater().then((updater) => updater.startAutomatic()),
  check: () => void pageUpdater().then((updater) => updater.checkForUpdate()),
  requested: () => void pageUpdater().then((updater) => updater.requested()),
};
