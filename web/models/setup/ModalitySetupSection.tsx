// The set-up of one media modality on a machine: what serves, the engine, downloads, and the
// catalog graded for this machine with the button that downloads, starts or switches.
import { useState } from "react";
import { gradeLine } from "@/core/display/names";
import { formatSeconds } from "@/core/display/numbers";
import { extractErrorText } from "@/core/display/errors";
import type { MediaModelOption } from "@/core/records/setup";
import { Button } from "@/core/ui/button";
import { ErrorLine } from "@/core/ui/error-line";
import { Pill, pillColours } from "@/core/ui/pill";
import { StatusLine } from "@/core/ui/status-line";
import {
  FailedSetup,
  GradeDot,
  isDownloading,
  nothingToOfferText,
  OptionFrame,
  runnerOf,
  SetupSectionFrame,
  useChoice,
} from "./setupParts";
import { mediaOptionsOf, modalitySetupOf, type SetupMachine } from "./SetupMachine";
import { downloadSizeBytes, isInProgress, looseDownloads, mainButtonLabel, progressText, summedAmount } from "./setupTexts";

/** What the model download of a set-up has so far: the modality's file downloads outside any job. */
const setupAmount = (machine: SetupMachine, modality: string) => summedAmount(looseDownloads(machine.downloads, modality));

export function ModalitySetupSection({ machine, modality, resultUnit }: { machine: SetupMachine; modality: string; resultUnit: string }) {
  return (
    <SetupSectionFrame machine={machine} modality={modality}>
      <MediaMain machine={machine} modality={modality} resultUnit={resultUnit} />
    </SetupSectionFrame>
  );
}

function MediaMain({ machine, modality, resultUnit }: { machine: SetupMachine; modality: string; resultUnit: string }) {
  const setup = machine.setup!;
  const modalitySetup = modalitySetupOf(setup, modality);
  const progress = machine.downloads?.setups[modality];
  const options = mediaOptionsOf(setup.hardware, modality);
  const downloadable = options.filter((option) => option.downloadable);
  const fallback = downloadable.find((option) => option.recommended)?.identifier ?? downloadable.at(-1)?.identifier ?? null;
  const [choice, choose] = useChoice(
    downloadable.map((option) => option.identifier),
    fallback,
  );
  const [error, setError] = useState<string | null>(null);

  if (progress && isInProgress(progress)) {
    return <StatusLine colour="var(--amber)" text={progressText(progress, progress.phase === "model" ? setupAmount(machine, modality) : null)} />;
  }
  if (progress?.phase === "failed") {
    return <FailedSetup machine={machine} modality={modality} setup={progress} choice={choice} textSize="11px" />;
  }
  if (downloadable.length === 0) return <StatusLine colour="#52525B" text={nothingToOfferText(machine, modality)} />;

  const serving = runnerOf(machine, modality) !== undefined;
  const chosen = downloadable.find((option) => option.identifier === choice) ?? null;
  const engineBytes = modalitySetup?.engineOffer?.sizeBytes ?? null;
  const downloading = chosen !== null && isDownloading(machine, modality, chosen.identifier);
  const label = mainButtonLabel(
    chosen && {
      name: chosen.name,
      installed: chosen.installed,
      downloading,
      sizeBytes: downloadSizeBytes(engineBytes, serving, chosen.downloadGigabytes),
    },
    serving,
  );
  const act = () => {
    if (!chosen) return;
    setError(null);
    const onError = (text: string) => setError(extractErrorText(text));
    if (chosen.installed) void machine.beginModalitySetup(modality, chosen.identifier, onError);
    else void machine.downloadModel(modality, chosen.identifier, onError);
  };

  return (
    <div className="flex flex-col gap-1">
      <div role="radiogroup" className="flex flex-col gap-0.5">
        {options.map((option) =>
          option.downloadable ? (
            <MediaRow key={option.identifier} option={option} modality={modality} resultUnit={resultUnit} chosen={option.identifier === choice} onChoose={() => choose(option.identifier)} />
          ) : (
            <ComingSoonRow key={option.identifier || option.name} option={option} resultUnit={resultUnit} />
          ),
        )}
      </div>
      <div className="mt-1.5">
        <Button variant="main" size="wide" disabled={!(chosen !== null && !downloading)} onClick={act}>
          {label}
        </Button>
      </div>
      <ErrorLine text={error} />
    </div>
  );
}

function MediaRow({
  option,
  modality,
  resultUnit,
  chosen,
  onChoose,
}: {
  option: MediaModelOption;
  modality: string;
  resultUnit: string;
  chosen: boolean;
  onChoose: () => void;
}) {
  const grade = gradeLine(modality, option.qualityTier, option.speedGrade);
  return (
    <OptionFrame chosen={chosen} onChoose={onChoose}>
      <div className="flex items-center gap-2.5">
        <GradeDot grade={option.grade} />
        <span className="text-[13px]">{option.name}</span>
        {option.recommended && <span className="text-[10px] text-text-faint">recommended</span>}
        {option.installed && <Pill text="downloaded" colour={pillColours.kind} />}
        <span className="ml-auto shrink-0 text-xs text-text-faint">
          {`${formatSeconds(option.secondsPerResult)}${resultUnit} · ${option.downloadGigabytes.toFixed(1)} GB`}
        </span>
      </div>
      {grade !== "" && <div className="pl-[19px] text-[11px] text-text-faint">{grade}</div>}
    </OptionFrame>
  );
}

function ComingSoonRow({ option, resultUnit }: { option: MediaModelOption; resultUnit: string }) {
  return (
    <OptionFrame chosen={false} disabled>
      <div className="flex items-center gap-2.5">
        <GradeDot grade={option.grade} faded />
        <span className="text-[13px] text-text-muted">{option.name}</span>
        <span className="text-[11px] text-text-faint">{`${formatSeconds(option.secondsPerResult)}${resultUnit}`}</span>
        <span className="ml-auto text-[11px] text-text-faint">coming soon</span>
      </div>
    </OptionFrame>
  );
}
