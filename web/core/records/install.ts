// How a runtime, an agent or a tool server would be installed, and the installation under way.

import { asBoolean, asList, asNullable, asNumber, asObject, asString } from "./decode";

export interface InstallStep {
  display: string;
  /** The step's tool is already present. */
  found: boolean;
}

export function decodeInstallStep(value: unknown): InstallStep {
  const o = asObject(value);
  return { display: asString(o.display), found: asBoolean(o.found) };
}

export interface InstallPlan {
  manager: string;
  steps: InstallStep[];
  command: string;
  available: boolean;
  vendorUrl: string;
  refusal: string;
}

export function decodeInstallPlan(value: unknown): InstallPlan {
  const o = asObject(value);
  return {
    manager: asString(o.manager),
    steps: asList(o.steps, decodeInstallStep),
    command: asString(o.command),
    available: asBoolean(o.available),
    vendorUrl: asString(o.vendorUrl),
    refusal: asString(o.refusal),
  };
}

export interface InstallJob {
  phase: string;
  command: string;
  step: number;
  stepCount: number;
  outputTail: string;
  failureReason: string;
}

export function decodeInstallJob(value: unknown): InstallJob {
  const o = asObject(value);
  return {
    phase: asString(o.phase),
    command: asString(o.command),
    step: asNumber(o.step),
    stepCount: asNumber(o.stepCount),
    outputTail: asString(o.outputTail),
    failureReason: asString(o.failureReason),
  };
}

/** Both records stay null when their key is missing or null. */
export const decodeOptionalInstallPlan = (value: unknown): InstallPlan | null => asNullable(value, decodeInstallPlan);
export const decodeOptionalInstallJob = (value: unknown): InstallJob | null => asNullable(value, decodeInstallJob);
