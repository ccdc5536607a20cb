// One download job of this device, watched while it runs.
import { useEffect } from "react";
import { modalityLabel } from "@/core/display/vocabulary";
import { isJobFinished, type DownloadJob } from "@/core/records/downloads";
import { useAppStore } from "@/core/store";
import { Pill, pillColours } from "@/core/ui/pill";
import { Button } from "@/core/ui/button";
import { jobFiles, jobName, jobRowStatus } from "./setupTexts";

const dotColours: Record<string, string> = {
  failed: "var(--red)",
  completed: "var(--online)",
  canceled: "var(--text-faint)",
};

export function DownloadJobRow({ job }: { job: DownloadJob }) {
  const downloads = useAppStore((state) => state.downloads);
  const watchModalitySetup = useAppStore((state) => state.watchModalitySetup);
  const cancelDownload = useAppStore((state) => state.cancelDownload);
  const downloadModel = useAppStore((state) => state.downloadModel);
  const finished = isJobFinished(job);
  const { modality, model } = job;

  useEffect(() => {
    if (!finished) void watchModalitySetup(modality);
  }, [finished, modality, model, watchModalitySetup]);

  const status = jobRowStatus(job, jobFiles(downloads, job));
  const retry = () => void downloadModel(modality, model);
  return (
    <div className="flex items-center gap-2 py-1" data-testid="download-job">
      <span className="size-2 shrink-0 rounded-full" style={{ background: dotColours[job.phase] ?? "var(--amber)" }} />
      <Pill text={modalityLabel(modality)} colour={pillColours.kind} />
      <span className="min-w-0 truncate text-[13px]">{jobName(job)}</span>
      <span className="ml-auto flex shrink-0 items-center gap-2">
        {job.phase === "failed" ? (
          <span className="max-w-[320px] text-[11px] text-red">{status}</span>
        ) : (
          <span className="text-[11px] text-text-faint">{status}</span>
        )}
        {(job.phase === "engine" || job.phase === "files") && <Button type="button" variant="boxed" size="snug" onClick={() => void cancelDownload(modality, model)}>Cancel</Button>}
        {job.phase === "failed" && <Button type="button" variant="boxed" size="snug" onClick={retry}>Try again</Button>}
        {job.phase === "canceled" && <Button type="button" variant="boxed" size="snug" onClick={retry}>Resume</Button>}
      </span>
    </div>
  );
}
