// The set-up of chat or code completion on a machine: the catalog graded for it, and the model
// files on its disk that no catalog or header describes but that still start.
import { useState } from "react";
import { extractErrorText } from "@/core/display/errors";
import { gradeLine, modelBaseName, optionModelName, optionProvenanceNote } from "@/core/display/names";
import { formatBytes } from "@/core/display/numbers";
import { specialtyLabel } from "@/core/display/vocabulary";
import type { UngroupedFile } from "@/core/records/downloads";
import type { ChatModelOption } from "@/core/records/setup";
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
import { llmOptionsOf, modalitySetupOf, type SetupMachine } from "./SetupMachine";
import { downloadSizeBytes, isInProgress, looseFileStem, mainButtonLabel, progressText } from "./setupTexts";

// Options are chosen by their tag and loose files by their name; the prefixes keep the two apart.
const optionKey = (option: ChatModelOption) => `tag:${option.ollamaTag}`;
const fileKey = (file: UngroupedFile) => `file:${file.fileName}`;

export function LlmModalitySetupCard({ machine, modality = "chat" }: { machine: SetupMachine; modality?: string }) {
  return (
    <SetupSectionFrame machine={machine} modality={modality}>
      <LlmMain machine={machine} modality={modality} />
    </SetupSectionFrame>
  );
}

function LlmMain({ machine, modality }: { machine: SetupMachine; modality: string }) {
  const setup = machine.setup!;
  const progress = machine.downloads?.setups[modality];
  const options = llmOptionsOf(setup.hardware, modality).filter((option) => option.downloadable || option.installed);
  const looseFiles = machine.inventory.ungrouped
    .filter((file) => file.modality === modality && file.servable)
    .sort((a, b) => (a.fileName < b.fileName ? -1 : a.fileName > b.fileName ? 1 : 0));
  const fallbackOption = options.find((option) => option.recommended) ?? options.at(-1);
  const fallback = fallbackOption ? optionKey(fallbackOption) : looseFiles[0] ? fileKey(looseFiles[0]) : null;
  const [choice, choose] = useChoice([...options.map(optionKey), ...looseFiles.map(fileKey)], fallback);
  const [error, setError] = useState<string | null>(null);

  if (progress && isInProgress(progress)) {
    return <StatusLine colour="var(--amber)" text={progressText(progress, null)} />;
  }
  if (progress?.phase === "failed") {
    const chosenModel = choice?.slice(choice.indexOf(":") + 1) ?? null;
    return <FailedSetup machine={machine} modality={modality} setup={progress} choice={chosenModel} textSize="12px" />;
  }
  if (options.length === 0 && looseFiles.length === 0) {
    return <div className="text-xs text-text-muted">{nothingToOfferText(machine, modality)}</div>;
  }

  const serving = runnerOf(machine, modality) !== undefined;
  const chosenFile = looseFiles.find((file) => fileKey(file) === choice) ?? null;
  const chosenOption = options.find((option) => optionKey(option) === choice) ?? null;
  const engineBytes = modalitySetupOf(setup, modality)?.engineOffer?.sizeBytes ?? null;
  const downloading = chosenOption !== null && isDownloading(machine, modality, chosenOption.ollamaTag);
  const label = chosenFile
    ? mainButtonLabel({ name: looseFileStem(chosenFile.fileName), installed: true, downloading: false, sizeBytes: 0 }, serving)
    : mainButtonLabel(
        chosenOption && {
          name: optionModelName(chosenOption),
          installed: chosenOption.installed,
          downloading,
          sizeBytes: downloadSizeBytes(engineBytes, serving, chosenOption.ggufGigabytes),
        },
        serving,
      );
  const enabled = chosenFile !== null || (chosenOption !== null && !downloading);

  const act = () => {
    setError(null);
    const onError = (text: string) => setError(extractErrorText(text));
    if (chosenFile) void machine.beginModalitySetup(modality, chosenFile.fileName, onError);
    else if (chosenOption?.installed) void machine.beginModalitySetup(modality, chosenOption.ollamaTag, onError);
    else if (chosenOption) void machine.downloadModel(modality, chosenOption.ollamaTag, onError);
  };

  return (
    <div className="flex flex-col gap-1">
      <div role="radiogroup" className="flex flex-col gap-0.5">
        {options.map((option) => (
          <LlmRow key={optionKey(option)} option={option} modality={modality} chosen={optionKey(option) === choice} onChoose={() => choose(optionKey(option))} />
        ))}
        {looseFiles.length > 0 && (
          <>
            <div className="mt-1.5 text-[11px] text-text-faint">
              On this disk, described by nothing — not the catalog, not a readable model header — no grade, but they still start
            </div>
            {looseFiles.map((file) => (
              <OptionFrame key={fileKey(file)} chosen={fileKey(file) === choice} onChoose={() => choose(fileKey(file))}>
                <div className="flex items-center gap-2.5">
                  <span className="grade-dot shrink-0 bg-text-faint" />
                  <span className="text-[13px]">{looseFileStem(file.fileName)}</span>
                  <span className="ml-auto text-xs text-text-faint">{formatBytes(file.sizeBytes)}</span>
                </div>
              </OptionFrame>
            ))}
          </>
        )}
      </div>
      <div className="mt-2.5">
        <Button variant="main" size="wide" disabled={!enabled} onClick={act}>
          {label}
        </Button>
      </div>
      <ErrorLine text={error} />
    </div>
  );
}

function LlmRow({ option, modality, chosen, onChoose }: { option: ChatModelOption; modality: string; chosen: boolean; onChoose: () => void }) {
  const base = modelBaseName(option);
  const specialty = specialtyLabel(option.specialty);
  const grade = gradeLine(modality, option.qualityTier, option.speedGrade);
  const provenance = optionProvenanceNote(option);
  return (
    <OptionFrame chosen={chosen} onChoose={onChoose}>
      <div className="flex items-center gap-2.5">
        <GradeDot grade={option.grade} />
        <span className="text-[13px]">{optionModelName(option)}</span>
        {base !== "" && <span className="text-[11px] text-text-faint">{base}</span>}
        {specialty !== "" && <Pill text={specialty} colour={pillColours.specialty} />}
        {option.recommended && <span className="text-[10px] text-text-faint">recommended</span>}
        {option.installed && <Pill text="downloaded" colour={pillColours.kind} />}
        <span className="ml-auto shrink-0 text-xs text-text-faint">
          {`~${option.tokensPerSecond.toFixed(0)} tok/s · ${option.ggufGigabytes.toFixed(1)} GB`}
        </span>
      </div>
      {grade !== "" && <div className="pl-[19px] text-[11px] text-text-faint">{grade}</div>}
      {provenance !== "" && <div className="pl-[19px] text-[11px] text-text-faint">{provenance}</div>}
    </OptionFrame>
  );
}
