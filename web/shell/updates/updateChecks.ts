// When the application looks for an update of itself: at start, every 6 hours, and whenever the
// daemon reports that an update of this application was asked for. What a check does belongs to
// the updater, which hands its operations in.
import type { AppState, AppStore } from "@/core/store";
import { describeError } from "@/shell/problems/describeError";
import { reportProblem } from "@/shell/problems/reportProblem";
import type { AppUpdater } from "@/core/updates/appUpdater";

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
// the calls keep their order, as they all wait for the same fetch. A fetch that fails is reported
// as a problem, not left as an unhandled rejection, and the next call fetches again.
export function lazyUpdaterOperations(
  load: () => Promise<AppUpdater>,
  onLoadFailure: (failure: unknown) => void,
): UpdaterOperations {
  // The fetch under way or done, or null when none is (or the last one failed).
  let loading: Promise<AppUpdater | null> | null = null;
  const fetchUpdater = () =>
    load().catch((failure: unknown) => {
      loading = null;
      onLoadFailure(failure);
      return null;
    });
  const withUpdater = (use: (updater: AppUpdater) => unknown) => {
    void (loading ??= fetchUpdater()).then((updater) => updater && use(updater));
  };
  return {
    start: () => withUpdater((updater) => updater.startAutomatic()),
    check: () => withUpdater((updater) => updater.checkForUpdate()),
    requested: () => withUpdater((updater) => updater.requested()),
  };
}

/** The page's updater, as the schedule hands work to it. */
export const pageUpdaterOperations: UpdaterOperations = lazyUpdaterOperations(
  () => import("@/core/updates/pageUpdater").then((module) => module.pageUpdater),
  (failure) => reportProblem(`the updater could not be loaded: ${describeError(failure)}`, "updater: load"),
);
