// Starting a model that is on some device but not serving: ask the device for a plan, let the
// user confirm what it costs or free room, set the modality up, follow it until it serves, and
// select the new model. One flow per modality; an answer for a target the flow no longer holds
// is dropped.

import { apiPlanNodeStart, apiPlanStart, apiStartNodeSetup, apiStartSetup } from "@/core/api/setup";
import { errorMessageOr } from "@/core/display/errors";
import { capabilityKindOf, modalityLabel } from "@/core/display/vocabulary";
import type { SetupProgress, StartPlan } from "@/core/records/setup";
import type { Capability } from "@/core/records/status";
import type { StartFlow, StartFlowActions } from "./fleetTypes";
import type { ManagerRegistry } from "./nodeManager";
import { selectionSlotOf } from "./selections";
import { isSetupBusy, SETUP_WATCH_MS } from "../setup/setupBusy";
import { isThisDevice } from "../thisDevice";
import type { GetState, SetState, StoreDeps } from "../types";

/** Idle readings after which a set-up that never looked busy counts as done. */
const IDLE_READINGS = 3;

export function startPlanCosts(plan: StartPlan): string[] {
  const costs: string[] = [];
  if (plan.downloadGigabytes > 0) {
    costs.push(`downloads ${plan.downloadGigabytes.toFixed(1)} GB`);
    if (plan.estimatedMinutes > 0) costs.push(`takes about ${plan.estimatedMinutes} min`);
  }
  for (const entry of plan.displaces) costs.push(`stops ${entry.name} (${modalityLabel(entry.modality)})`);
  return costs;
}

export function startNote(progress: SetupProgress | undefined): string {
  const file = progress?.modelFileName || "the model";
  switch (progress?.phase) {
    case "engine":
      return `downloading the engine — ${progress.enginePercent}%`;
    case "model":
      return `downloading ${file}…`;
    case "starting":
      return `starting ${file}…`;
    default:
      return "setting up";
  }
}

export function startFlowActions(set: SetState, get: GetState, deps: StoreDeps, registry: ManagerRegistry): StartFlowActions {
  const flowOf = (modality: string): StartFlow | undefined => get().startFlows[modality];
  const holds = (modality: string, target: Capability) => flowOf(modality)?.target === target;
  const setFlow = (modality: string, flow: StartFlow) => set({ startFlows: { ...get().startFlows, [modality]: flow } });
  const removeFlow = (modality: string) => {
    const { [modality]: _removed, ...rest } = get().startFlows;
    set({ startFlows: rest });
  };

  /** Sets the modality up on the target's device and follows it until it serves. */
  async function startAction(target: Capability): Promise<void> {
    const { modality, node, identifier } = target;
    setFlow(modality, { phase: "starting", target, note: "setting up" });
    const here = isThisDevice(get, node);
    const manager = here ? null : registry.managerFor(node, () => undefined);
    try {
      if (here) {
        set({ chosenSetupModels: { ...get().chosenSetupModels, [modality]: identifier } });
        await apiStartSetup(modality, identifier);
        void get().watchModalitySetup(modality);
      } else {
        if (manager) manager.chosenSetupModels = { ...manager.chosenSetupModels, [modality]: identifier };
        await apiStartNodeSetup(node, modality, identifier);
        manager?.watchModalitySetup(modality).catch(() => undefined);
      }
    } catch (error) {
      if (holds(modality, target)) setFlow(modality, { phase: "failed", target, reason: errorMessageOr(error, `${node} refused the start`) });
      return;
    }

    // The watchers started above keep the downloads fresh; this loop only reads them.
    let seenBusy = false;
    let idle = 0;
    for (;;) {
      await deps.sleep(SETUP_WATCH_MS);
      if (!holds(modality, target)) return;
      const downloads = here ? get().downloads : (manager?.downloads ?? null);
      const progress = downloads?.setups[modality];
      if (isSetupBusy(downloads, modality)) {
        seenBusy = true;
        idle = 0;
        setFlow(modality, { phase: "starting", target, note: startNote(progress) });
      } else if (progress?.phase === "failed") {
        setFlow(modality, { phase: "failed", target, reason: progress.failureReason || "the start failed" });
        return;
      } else if (seenBusy || ++idle >= IDLE_READINGS) {
        break;
      }
    }

    await get().refresh();
    if (!holds(modality, target)) return;
    const slot = selectionSlotOf(modality);
    const kind = capabilityKindOf(modality);
    const candidates = get().capabilities.filter((c) => c.node === node && c.kind === kind);
    const choice = candidates.find((c) => c.identifier === identifier) ?? candidates[0];
    if (slot && choice) get().selectCapability(slot, choice);
    removeFlow(modality);
  }

  const planStart = async (capability: Capability): Promise<void> => {
    const { modality, node, identifier } = capability;
    if (modality === "") return;
    setFlow(modality, { phase: "planning", target: capability });
    let plan: StartPlan;
    try {
      plan = isThisDevice(get, node) ? await apiPlanStart(modality, identifier) : await apiPlanNodeStart(node, modality, identifier);
    } catch (error) {
      if (holds(modality, capability)) {
        setFlow(modality, { phase: "failed", target: capability, reason: errorMessageOr(error, `${node} could not plan the start`) });
      }
      return;
    }
    if (!holds(modality, capability)) return;
    if (!plan.fits) {
      setFlow(modality, { phase: "refused", target: capability, prognosis: plan, stopping: null, stopFailure: null });
      return;
    }
    const costs = startPlanCosts(plan);
    if (costs.length === 0) await startAction(capability);
    else setFlow(modality, { phase: "confirm", target: capability, prognosis: plan, costs });
  };

  return {
    planStart,

    confirmStart: async (modality) => {
      const flow = flowOf(modality);
      if (flow?.phase === "confirm") await startAction(flow.target);
    },

    stopAndReplan: async (modality, displaced) => {
      const flow = flowOf(modality);
      if (flow?.phase !== "refused") return;
      const { target } = flow;
      setFlow(modality, { ...flow, stopping: displaced.modality, stopFailure: null });
      const stop = { failure: null as string | null };
      await get().stopServingOn(target.node, displaced.modality, (error) => void (stop.failure = error));
      const now = flowOf(modality);
      if (now?.phase !== "refused" || now.target !== target) return;
      if (stop.failure === null) await planStart(target);
      else setFlow(modality, { ...now, stopping: null, stopFailure: stop.failure });
    },

    dismissStart: removeFlow,
  };
}
