// Work the daemon carries out over time (a runtime's install, a model pull, another device's
// update) stands still in the stand-in until a test moves it one step with these helpers, so a
// test sees every phase it wants to and never races a timer.
import type { Provider } from "@/core/records/runtimes";
import type { DaemonState } from "./state";

function runtimeOf(state: DaemonState, name: string, node = state.status.hostname): Provider {
  const runtime = state.fixtures.providers.get(node)?.find((p) => p.name === name);
  if (!runtime) throw new Error(`the stand-in has no runtime ${name} on ${node}`);
  return runtime;
}

/** The next step of a runtime's running install; past the last step it is installed and running. */
export function advanceInstall(state: DaemonState, name: string, outcome: "succeeded" | "failed" = "succeeded"): void {
  const runtime = runtimeOf(state, name);
  const job = runtime.install;
  if (job?.phase !== "running") throw new Error(`${name} has no install running`);
  if (outcome === "failed") {
    runtime.install = { ...job, phase: "failed", failureReason: "the installer stopped", outputTail: `${job.outputTail}error\n` };
    return;
  }
  if (job.step < job.stepCount) {
    runtime.install = { ...job, step: job.step + 1, outputTail: `${job.outputTail}step ${job.step} done\n` };
    return;
  }
  runtime.install = { ...job, phase: "succeeded", outputTail: `${job.outputTail}installed\n` };
  runtime.installed = true;
  runtime.reachable = true;
  runtime.version = runtime.version || "1.0.0";
}

/** Half way, then done: a finished pull leaves a model the runtime holds, ready to load. */
export function advancePull(state: DaemonState, name: string, model: string, outcome: "succeeded" | "failed" = "succeeded"): void {
  const runtime = runtimeOf(state, name);
  const pull = runtime.pulls.find((p) => p.model === model);
  if (pull?.phase !== "pulling") throw new Error(`${name} is not pulling ${model}`);
  if (outcome === "failed") {
    Object.assign(pull, { phase: "failed", error: "the registry refused the download", canCancel: false });
  } else if (pull.percent < 50) {
    Object.assign(pull, { percent: 50, completedBytes: pull.totalBytes / 2, status: "downloading" });
  } else {
    Object.assign(pull, { phase: "succeeded", percent: 100, completedBytes: pull.totalBytes, canCancel: false });
    runtime.modelRows = runtime.modelRows.filter((row) => row.name !== model);
    runtime.modelRows.push({
      name: model, state: "ready", kind: "chat", traits: [], contextLength: 32_768, sizeBytes: pull.totalBytes,
      quantization: "", format: "gguf", parameters: "", displayName: "", remote: false, memoryBytes: 0,
      loadedContextLength: 0, expiresAt: "",
    });
    runtime.models = [...runtime.models.filter((m) => m !== model), model];
  }
}

const updatePhases = ["checking", "downloading", "ready"] as const;

/**
 * The next phase of another device's requested update as its app reports it: checking,
 * downloading, ready; or a failure with its reason.
 */
export function advanceNodeUpdate(state: DaemonState, hostname: string, outcome: "next" | "failed" = "next"): void {
  const device = state.fixtures.devices.get(hostname);
  if (!device?.update.requested) throw new Error(`no update was asked of ${hostname}`);
  if (outcome === "failed") {
    device.update = { ...device.update, appPhase: "failed", appError: "the download was cut" };
    return;
  }
  const at = updatePhases.indexOf(device.update.appPhase as (typeof updatePhases)[number]);
  device.update = { ...device.update, appPhase: updatePhases[Math.min(at + 1, updatePhases.length - 1)]!, appError: "" };
}
