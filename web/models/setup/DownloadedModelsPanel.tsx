// What this device is downloading, and the models on its disk by modality, with their removal.
import { useState } from "react";
import { formatBytes } from "@/core/display/numbers";
import { modalityLabel, modalityOrder } from "@/core/display/vocabulary";
import { isJobFinished, type ModelGroup, type UngroupedFile } from "@/core/records/downloads";
import { useAppStore } from "@/core/store";
import { FaintNote, SectionCard } from "@/core/ui/small-parts";
import { Pill, pillColours } from "@/core/ui/pill";
import { RemoveAction } from "@/models/widgets/RemoveAction";
import { Button } from "@/core/ui/button";
import { windowedRow, useWindowedRows } from "@/core/ui/windowed-rows";
import { DownloadJobRow } from "./DownloadJobRow";
import { amountText, looseDownloads, removalName } from "./setupTexts";

export type OnServe = (modality: string, fileName: string) => void;

/** The known modalities in their order, then any others by name. */
export function modalitiesInOrder(present: Iterable<string>): string[] {
  const known: readonly string[] = modalityOrder;
  const all = new Set(present);
  return [...known.filter((m) => all.has(m)), ...[...all].filter((m) => !known.includes(m)).sort()];
}

export function DownloadedModelsPanel({ onServe }: { onServe: OnServe }) {
  const downloads = useAppStore((state) => state.downloads);
  const installedModels = useAppStore((state) => state.installedModels);
  const groups = useAppStore((state) => state.installedGroups);
  const ungrouped = useAppStore((state) => state.ungroupedModels);
  const dismissDownloads = useAppStore((state) => state.dismissDownloads);
  const [removalError, setRemovalError] = useState<string | null>(null);

  const jobs = downloads?.downloadJobs ?? [];
  const loose = looseDownloads(downloads);
  const modalities = modalitiesInOrder([...groups.map((g) => g.modality), ...ungrouped.map((f) => f.modality)]);

  return (
    <div className="flex flex-col gap-4">
      {(jobs.length > 0 || loose.length > 0) && (
        <SectionCard>
          <div className="mb-1.5 flex items-center justify-between">
            <FaintNote text="Download activity" />
            {jobs.some(isJobFinished) && (
              <Button type="button" variant="muted" size="inline" className="text-[11px]" onClick={() => void dismissDownloads("")}>
                Clear finished
              </Button>
            )}
          </div>
          {jobs.map((job) => (
            <DownloadJobRow key={`${job.modality}\u0000${job.model}`} job={job} />
          ))}
          {loose.map((file) => (
            <div key={`${file.modality}\u0000${file.fileName}`} className="flex items-center gap-2 py-1">
              <span className="size-2 shrink-0 rounded-full bg-amber" />
              <Pill text={modalityLabel(file.modality)} colour={pillColours.kind} />
              <span className="min-w-0 truncate text-[13px]">{file.fileName}</span>
              <span className="text-[11px] text-text-faint">for serving</span>
              <span className="ml-auto text-[11px] text-text-faint">
                {file.state === "queued" ? "waiting" : amountText(file.receivedBytes, file.totalBytes)}
              </span>
            </div>
          ))}
        </SectionCard>
      )}
      {installedModels.length === 0 && <div className="text-xs text-text-muted">no models downloaded yet</div>}
      {modalities.map((modality) => (
        <ModalityFiles
          key={modality}
          modality={modality}
          groups={groups.filter((g) => g.modality === modality)}
          files={ungrouped.filter((f) => f.modality === modality)}
          onServe={onServe}
          onRemovalError={setRemovalError}
        />
      ))}
      {removalError !== null && <div className="text-xs text-red">{removalError}</div>}
    </div>
  );
}

/** Every row of a modality's card is one line high, so that only the rows in view are rendered. */
const DISK_ROW_HEIGHT = 30;

type DiskRow = { kind: "group"; group: ModelGroup } | { kind: "file"; file: UngroupedFile };

function ModalityFiles({
  modality,
  groups,
  files,
  onServe,
  onRemovalError,
}: {
  modality: string;
  groups: ModelGroup[];
  files: UngroupedFile[];
  onServe: OnServe;
  onRemovalError: (error: string | null) => void;
}) {
  const deleteModelGroup = useAppStore((state) => state.deleteModelGroup);
  const deleteModel = useAppStore((state) => state.deleteModel);
  const rows: DiskRow[] = [...groups.map((group) => ({ kind: "group" as const, group })), ...files.map((file) => ({ kind: "file" as const, file }))];
  const { anchor, window } = useWindowedRows<HTMLDivElement>(rows.length, DISK_ROW_HEIGHT);
  const remove = (run: (onError: (error: string) => void) => Promise<void>) => {
    onRemovalError(null);
    void run(onRemovalError);
  };
  const rowClass = "flex items-center gap-2 whitespace-nowrap";
  return (
    <SectionCard>
      <div className="mb-1.5 text-[13px] font-medium">{modalityLabel(modality)}</div>
      <div ref={anchor} style={{ paddingTop: window.before, paddingBottom: window.after }}>
        {rows.slice(window.start, window.end).map((row) => {
          if (row.kind === "group") {
            const { group } = row;
            return (
            <div key={`group:${group.identifier}`} {...windowedRow} className={rowClass} style={{ height: DISK_ROW_HEIGHT }} data-testid="model-group">
              <span className="size-2 shrink-0 rounded-full" style={{ background: group.complete ? "var(--online)" : "var(--amber)" }} />
              <span className="min-w-0 truncate text-[13px]">{group.name}</span>
              {group.fileNames.length > 1 && <span className="text-[11px] text-text-faint">{`${group.fileNames.length} files`}</span>}
              {!group.complete && <span className="text-[11px] text-amber">incomplete</span>}
              <span className="ml-auto text-xs text-text-faint">{formatBytes(group.sizeBytes)}</span>
              <RemoveAction onClick={() => remove((onError) => deleteModelGroup(modality, group.identifier, onError))} />
            </div>
            );
          }
          const { file } = row;
          return (
            <div key={`file:${file.fileName}`} {...windowedRow} className={rowClass} style={{ height: DISK_ROW_HEIGHT }} data-testid="loose-file">
              <span className="size-2 shrink-0 rounded-full bg-text-faint" />
              <span className="min-w-0 truncate text-[13px] text-text-muted">{file.fileName}</span>
              <span className="text-[11px] text-text-faint">not in the catalog</span>
              <span className="ml-auto text-xs text-text-faint">{formatBytes(file.sizeBytes)}</span>
              {file.servable && <Button type="button" variant="boxed" size="snug" onClick={() => onServe(modality, file.fileName)}>Serve</Button>}
              <RemoveAction onClick={() => remove((onError) => deleteModel(modality, removalName(file.fileName), onError))} />
            </div>
          );
        })}
      </div>
    </SectionCard>
  );
}
