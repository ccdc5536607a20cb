// The pieces both set-up widgets show, in this order: the runner line, the engine line, the
// download jobs and the main part (a failed set-up, nothing to offer, or the choice and the main
// button).
import { useEffect, useState, type ReactNode } from "react";
import { engineFallbackNote, engineOfferLine } from "@/core/display/names";
import { runnerIdleText } from "@/core/display/times";
import { gradeColour } from "@/core/display/vocabulary";
import { isJobFinished } from "@/core/records/downloads";
import type { ModalitySetup } from "@/core/records/setup";
import { isSetupBusy } from "@/core/store/setup/setupBusy";
import { cn } from "@/core/ui/cn";
import { Button } from "@/core/ui/button";
import { StatusLine } from "@/core/ui/status-line";
import { modalitySetupOf, type SetupMachine } from "./SetupMachine";
import { jobFiles, jobLine, type LineTone } from "./setupTexts";
import { GraphicsRemediationCard } from "../widgets/GraphicsRemediationCard";

export const toneColour: Record<LineTone, string> = {
  amber: "var(--amber)",
  red: "var(--red)",
  grey: "var(--grey)",
  online: "var(--online)",
};

export function runnerOf(machine: SetupMachine, modality: string) {
  return machine.runners.find((runner) => runner.modality === modality);
}

/** The runner serving the modality, with a Stop whose failure shows under the line. */
export function RunnerLine({ machine, modality }: { machine: SetupMachine; modality: string }) {
  const [error, setError] = useState<string | null>(null);
  useEffect(() => setError(null), [modality]);
  const runner = runnerOf(machine, modality);
  if (!runner) return null;
  const idle = runnerIdleText(runner.status);
  const text = `${runner.status.state} — serving ${runner.modelFileName}${idle === null ? "" : ` · ${idle}`}`;
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-center justify-between gap-3">
        <StatusLine colour={runner.status.state === "healthy" ? "var(--online)" : "var(--amber)"} text={text} />
        <Button
          type="button"
          variant="boxed"
          size="snug"
          onClick={() => {
            setError(null);
            void machine.stopServing(modality, setError);
          }}
        >
          Stop
        </Button>
      </div>
      {error !== null && <div className="text-[11px] text-red">{error}</div>}
    </div>
  );
}

/** The engine the machine would install, why a slower build was chosen, and what would fix that. */
export function EngineLine({ machine, modality }: { machine: SetupMachine; modality: string }) {
  const offer = machine.setup ? modalitySetupOf(machine.setup, modality)?.engineOffer : null;
  if (!offer || offer.backend === "" || offer.unavailableNote !== "") return null;
  const fallback = engineFallbackNote(offer);
  const remediation = machine.setup?.hardware.graphics?.remediation;
  return (
    <>
      <div className="text-[11px] text-text-faint">
        {engineOfferLine(offer)}
        {fallback !== "" && (
          <>
            {" · "}
            <span className="text-amber">{fallback}</span>
          </>
        )}
      </div>
      {offer.fallbackReason === "runtime" && remediation && <GraphicsRemediationCard remediation={remediation} />}
    </>
  );
}

/** The machine's download jobs of the modality, one line each. */
export function JobList({ machine, modality }: { machine: SetupMachine; modality: string }) {
  const [error, setError] = useState<string | null>(null);
  const jobs = machine.downloads?.downloadJobs.filter((job) => job.modality === modality) ?? [];
  const lines = jobs.flatMap((job) => {
    const line = jobLine(job, jobFiles(machine.downloads, job));
    return line ? [{ job, line }] : [];
  });
  if (lines.length === 0 && error === null) return null;
  return (
    <div className="flex flex-col gap-1.5">
      {lines.map(({ job, line }) => (
        <div key={`${job.model}\u0000${job.phase}`} className="flex items-center justify-between gap-3">
          <StatusLine colour={toneColour[line.tone]} text={line.text} />
          <div className="flex shrink-0 gap-1.5">
            {line.actions.includes("cancel") && (
              <Button
                type="button"
                variant="boxed"
                size="snug"
                onClick={() => {
                  setError(null);
                  void machine.cancelDownload(modality, job.model, setError);
                }}
              >
                Cancel
              </Button>
            )}
            {line.actions.includes("retry") && <Button type="button" variant="boxed" size="snug" onClick={() => void machine.downloadModel(modality, job.model)}>Try again</Button>}
            {line.actions.includes("dismiss") && <Button type="button" variant="boxed" size="snug" onClick={() => void machine.dismissDownloads(modality)}>Dismiss</Button>}
          </div>
        </div>
      ))}
      {error !== null && <div className="text-[11px] text-red">{error}</div>}
    </div>
  );
}

/** Busy: a set-up under way or an unfinished job. While busy, the machine keeps watching. */
export function useSetupWatch(machine: SetupMachine, modality: string): boolean {
  const busy = isSetupBusy(machine.downloads, modality);
  const { watchModalitySetup } = machine;
  useEffect(() => {
    if (busy) void watchModalitySetup(modality);
  }, [busy, modality, watchModalitySetup]);
  return busy;
}

/**
 * What both set-up widgets show above their own main part, in this order: the runner, the
 * engine and the jobs. Nothing at all while the machine's set-up answer is missing.
 */
export function SetupSectionFrame({ machine, modality, children }: { machine: SetupMachine; modality: string; children: ReactNode }) {
  useSetupWatch(machine, modality);
  if (!machine.setup) return null;
  return (
    <div className="flex flex-col gap-2.5">
      <RunnerLine machine={machine} modality={modality} />
      <EngineLine machine={machine} modality={modality} />
      <JobList machine={machine} modality={modality} />
      {children}
    </div>
  );
}

/** A job of that model that has not finished. */
export function isDownloading(machine: SetupMachine, modality: string, model: string): boolean {
  return machine.downloads?.downloadJobs.some((job) => job.modality === modality && job.model === model && !isJobFinished(job)) ?? false;
}

/** The local choice, back at its default whenever the set of selectable entries changes. */
export function useChoice(selectable: string[], fallback: string | null): [string | null, (choice: string) => void] {
  const key = selectable.join("|");
  const [choice, setChoice] = useState<{ key: string; value: string | null }>({ key, value: fallback });
  if (choice.key !== key) {
    const next = { key, value: fallback };
    setChoice(next);
    return [next.value, (value) => setChoice({ key, value })];
  }
  return [choice.value, (value) => setChoice({ key, value })];
}

/** A failed set-up: its reason, "Try again" with the model last asked for, and "Cancel". */
export function FailedSetup({
  machine,
  modality,
  setup,
  choice,
  textSize,
}: {
  machine: SetupMachine;
  modality: string;
  setup: ModalitySetup["setup"];
  choice: string | null;
  textSize: "11px" | "12px";
}) {
  const retry = () => {
    const model = machine.chosenSetupModels[modality] ?? choice ?? "";
    if (setup.downloadOnly) void machine.downloadModel(modality, model);
    else void machine.beginModalitySetup(modality, model);
  };
  return (
    <div className="flex flex-col gap-2">
      <div className="text-red" style={{ fontSize: textSize }}>
        {setup.failureReason || "setup failed"}
      </div>
      <div className="flex gap-1.5">
        <Button type="button" variant="boxed" size="snug" onClick={retry}>Try again</Button>
        <Button type="button" variant="boxed" size="snug" onClick={() => void machine.dismissSetup(modality)}>Cancel</Button>
      </div>
    </div>
  );
}

/** Why there is nothing to download for the modality on this machine. */
export function nothingToOfferText(machine: SetupMachine, modality: string): string {
  const note = machine.setup ? modalitySetupOf(machine.setup, modality)?.engineOffer?.unavailableNote : "";
  if (note) return note;
  const assessment = machine.setup?.hardware.assessments.find((entry) => entry.modality === modality);
  return assessment?.note ?? "no downloadable model for this machine yet";
}

/** The frame of one selectable catalog row. */
export function OptionFrame({
  chosen,
  onChoose,
  children,
  disabled = false,
}: {
  chosen: boolean;
  onChoose?: () => void;
  children: ReactNode;
  disabled?: boolean;
}) {
  return (
    <div
      role="radio"
      aria-checked={chosen}
      aria-disabled={disabled}
      tabIndex={disabled ? -1 : 0}
      onClick={disabled ? undefined : onChoose}
      onKeyDown={(event) => {
        if (!disabled && (event.key === "Enter" || event.key === " ")) {
          event.preventDefault();
          onChoose?.();
        }
      }}
      className={cn("rounded-md border border-transparent px-2.5 py-[7px]", chosen && "border-border bg-surface-raised", !disabled && "cursor-pointer")}
    >
      {children}
    </div>
  );
}

export function GradeDot({ grade, faded = false }: { grade: string; faded?: boolean }) {
  return <span className="grade-dot shrink-0" style={{ background: gradeColour(grade), opacity: faded ? 0.5 : 1 }} />;
}

