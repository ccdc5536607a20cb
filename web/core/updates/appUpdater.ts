// The application's own updater: one state for the whole page, shared by every screen that shows
// it. A found update is downloaded and installed without asking (the shell verifies its
// signature and refuses a downgrade); the restart waits for the user unless the daemon says the
// update is required or was requested.
import { installedAsAppimage, updaterKeyPresent } from "@/core/bridge/commands";
import { checkForAppUpdate, relaunchApp, type DownloadEvent, type Update } from "@/core/bridge/guest";
import type { AppUpdatePhase } from "@/core/api/status";
import type { StatusAnswer } from "@/core/records/status";
import { classifyUpdateFailure, failureText, updateReport, type UpdateState } from "./updateState";

export interface AppUpdaterDeps {
  inWebView: () => boolean;
  userAgent: () => string;
  /** This device's last status; its `update` record says whether a restart is required or requested. */
  status: () => StatusAnswer | null;
  /** Tells the daemon the updater's phase; a failure is ignored. */
  report: (phase: AppUpdatePhase, reason: string) => Promise<void>;
}

export interface AppUpdater {
  getState: () => UpdateState;
  /** The listener is called with no arguments after every change; the result removes it. */
  subscribe: (listener: () => void) => () => void;
  checkForUpdate: () => Promise<void>;
  installUpdate: () => Promise<void>;
  restartApp: () => Promise<void>;
  /** The daemon was asked to update this application. */
  requested: () => void;
  /** Installs found updates and restarts when asked to, from now on; once. */
  startAutomatic: () => void;
}

const positive = (value: unknown) => (typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0);

export function createAppUpdater(deps: AppUpdaterDeps): AppUpdater {
  let state: UpdateState = { phase: "checking" };
  let pending: Update | null = null;
  let installing = false;
  let checking = false;
  let automatic = false;
  const listeners = new Set<() => void>();
  // Reports go one after another, so that the daemon ends with the last state, not an overtaken one.
  let reports: Promise<void> = Promise.resolve();

  function setState(next: UpdateState) {
    state = next;
    for (const listener of [...listeners]) listener();
    if (!deps.inWebView()) return;
    const report = updateReport(next);
    if (report) reports = reports.then(() => deps.report(report.phase, report.reason)).catch(() => undefined);
  }

  // A replaced update is closed, which frees its native handle and any file it staged.
  function replacePending(update: Update | null) {
    if (pending && pending !== update) pending.close().catch(() => undefined);
    pending = update;
  }

  async function checkForUpdate() {
    if (!deps.inWebView()) return setState({ phase: "current" });
    // One check at a time, and none while an install runs. An installed update waits for its
    // restart: checking again would fetch it anew, and a failed check would lose the restart.
    if (installing || checking || state.phase === "ready") return;
    checking = true;
    try {
      // A Linux build that is not an AppImage is updated by other means: it never reports a
      // check, which would otherwise stay on the daemon as "checking".
      const agent = deps.userAgent();
      if (agent.includes("Linux") && !agent.includes("Android") && !(await installedAsAppimage().catch(() => false))) {
        return setState({ phase: "manual" });
      }
      setState({ phase: "checking" });
      if (!(await updaterKeyPresent().catch(() => true))) return setState({ phase: "unsigned" });
      try {
        const update = await checkForAppUpdate();
        replacePending(update);
        setState(update ? { phase: "available", version: update.version } : { phase: "current" });
      } catch (failure) {
        replacePending(null);
        setState(classifyUpdateFailure(failure));
      }
    } finally {
      checking = false;
    }
  }

  async function installUpdate() {
    const update = pending;
    if (!update || installing || checking) return;
    installing = true;
    const version = update.version;
    let received = 0;
    let total = 0;
    const follow = (event: DownloadEvent) => {
      if (event.event === "Started") total = positive(event.data?.contentLength);
      if (event.event !== "Progress") return;
      received += positive(event.data?.chunkLength);
      const percent = total > 0 ? Math.min(100, Math.round((received / total) * 100)) : 0;
      if (state.phase !== "downloading" || state.percent !== percent) setState({ phase: "downloading", version, percent });
    };
    try {
      setState({ phase: "downloading", version, percent: 0 });
      try {
        await update.downloadAndInstall(follow);
      } catch (failure) {
        return setState(classifyUpdateFailure(failure));
      }
      if (pending === update) replacePending(null);
      else update.close().catch(() => undefined);
      setState({ phase: "ready", version });
    } finally {
      installing = false;
    }
  }

  async function restartApp() {
    try {
      await relaunchApp();
    } catch (failure) {
      setState({ phase: "failed", reason: failureText(failure) });
    }
  }

  function automaticStep() {
    const update = deps.status()?.update;
    if (state.phase === "available") void installUpdate();
    else if (state.phase === "ready" && (update?.required === true || update?.requested === true)) void restartApp();
  }

  return {
    getState: () => state,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    checkForUpdate,
    installUpdate,
    restartApp,
    requested: () => {
      if (state.phase === "current" || state.phase === "unreachable" || state.phase === "failed") void checkForUpdate();
      else automaticStep();
    },
    startAutomatic: () => {
      if (automatic) return;
      automatic = true;
      // After the change is fully made (reported, flags settled), not inside it.
      listeners.add(() => queueMicrotask(automaticStep));
    },
  };
}
