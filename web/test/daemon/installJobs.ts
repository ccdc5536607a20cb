// Install jobs of the stand-in that advance on their own, as the daemon's do: one step every
// `stepMs`, then "succeeded" (or "failed" when the plan's manager is "broken"), with a callback
// after each change so that routes can publish the owner's channel.
import type { InstallJob, InstallPlan } from "@/core/records/install";

export const INSTALL_STEP_MS = 300;
const STEPS = 3;

export function startInstallJob(
  plan: InstallPlan | null,
  onChange: () => void,
  onSucceeded: () => void,
  stepMs = INSTALL_STEP_MS,
  /** A failure the test asked for, whatever the plan. */
  failure?: string,
): InstallJob {
  const job: InstallJob = {
    phase: "running",
    command: plan?.command ?? "",
    step: 1,
    stepCount: STEPS,
    outputTail: `$ ${plan?.command ?? ""}\n`,
    failureReason: "",
  };
  const broken = failure ?? (plan?.manager === "broken" ? "the package manager exited with status 1" : null);
  const advance = () => {
    if (broken !== null && job.step === 2) {
      job.phase = "failed";
      job.failureReason = broken;
    } else if (job.step < STEPS) {
      job.step += 1;
      job.outputTail += `step ${job.step} of ${STEPS}\n`;
    } else {
      job.phase = "succeeded";
      job.outputTail += "done\n";
      onSucceeded();
    }
    onChange();
    if (job.phase === "running") setTimeout(advance, stepMs).unref();
  };
  setTimeout(advance, stepMs).unref();
  return job;
}
