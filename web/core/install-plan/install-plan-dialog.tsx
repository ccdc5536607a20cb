import { useState, type ReactNode } from "react";
import type { InstallJob, InstallPlan } from "@/core/records/install";
import { errorMessageOr } from "@/core/display/errors";
import { Alert, AlertDescription } from "@/core/ui/alert";
import { Button } from "@/core/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/core/ui/dialog";

export interface InstallPlanDialogProps {
  title: string;
  plan: InstallPlan;
  job: InstallJob | null;
  intro?: string;
  note?: ReactNode;
  onRun: () => Promise<unknown>;
  onClose: () => void;
}

const defaultIntro = "Tesselyn will run these commands as you, with no administrator rights:";

function jobStatus(job: InstallJob): string {
  if (job.phase === "running") return `Installing — step ${job.step} of ${job.stepCount}…`;
  if (job.phase === "succeeded") return "Installed.";
  if (job.phase === "failed") return job.failureReason || "The install failed.";
  return "";
}

// Shows what the daemon would run to install something, and follows the install while it runs.
// It never talks to the daemon: the caller starts the install and keeps the job current.
export function InstallPlanDialog({
  title,
  plan,
  job,
  intro = defaultIntro,
  note,
  onRun,
  onClose,
}: InstallPlanDialogProps) {
  const [runError, setRunError] = useState<string | null>(null);
  const phase = job?.phase ?? "";
  const status = job ? jobStatus(job) : "";

  async function run() {
    setRunError(null);
    try {
      await onRun();
    } catch (error) {
      setRunError(errorMessageOr(error, "could not start the install"));
    }
  }

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-[32rem]">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>
            {plan.available ? intro : "Tesselyn cannot install this here by itself."}
          </DialogDescription>
        </DialogHeader>
        {plan.steps.length > 0 && (
          <pre
            data-testid="install-steps"
            className="rounded-md border bg-muted p-3 font-mono text-xs whitespace-pre-wrap break-words"
          >
            {plan.steps.map((step) => step.display).join("\n")}
          </pre>
        )}
        {note}
        {plan.refusal !== "" && (
          <Alert>
            <AlertDescription>{plan.refusal}</AlertDescription>
          </Alert>
        )}
        {!plan.available && plan.vendorUrl !== "" && (
          <p className="text-xs text-muted-foreground">
            Get it from <span className="font-mono select-all">{plan.vendorUrl}</span>
          </p>
        )}
        {job && (
          <div className="flex flex-col gap-2">
            {status && <p className="text-xs text-muted-foreground">{status}</p>}
            {job.outputTail !== "" && (
              <pre
                data-testid="install-output"
                className="max-h-40 overflow-y-auto rounded-md border bg-muted p-2 font-mono text-[11px] whitespace-pre-wrap"
              >
                {job.outputTail}
              </pre>
            )}
          </div>
        )}
        {runError && <p className="text-xs text-red">{runError}</p>}
        <DialogFooter>
          <Button variant="ghost" onClick={onClose}>
            {phase === "succeeded" ? "Done" : "Close"}
          </Button>
          {plan.available && phase !== "succeeded" && (
            <Button disabled={phase === "running"} onClick={() => void run()}>
              {phase === "running" ? "Installing…" : "Run install"}
            </Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
