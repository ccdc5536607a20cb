// One changed file of a tool call or permission request: its header, and the diff worked out
// off the page's thread (or, for payloads the daemon held back, once the user asks for them).
import { useState } from "react";
import { Button } from "@/core/ui/button";
import { Spinner } from "@/core/ui/spinner";
import { errorMessageOr } from "@/core/display/errors";
import { binarySize, isBlobReference, lineCounts, relativeToWorkspace, type DiffEntry, type Hunk } from "@/sessions/transcript";
import { fetchBlobText } from "@/sessions/blobs/blobCache";
import { useTranscriptContext } from "@/sessions/view/TranscriptContext";
import type { DiffTexts } from "./diffJobs";
import { HunksView } from "./HunksView";
import { diffTexts, rememberFetchedTexts, useDiffHunks, useFetchedChanges } from "./useDiffHunks";

export function Counts({ added, removed }: { added: number; removed: number }) {
  return (
    <span className="shrink-0 text-xs">
      <span className="text-tool-success">{`+${added}`}</span> <span className="text-red">{`\u2212${removed}`}</span>
    </span>
  );
}

export const LineCounts = ({ hunks }: { hunks: readonly Hunk[] }) => <Counts {...lineCounts(hunks)} />;

/** A path of the session's folder, as a button that opens it when the device can read files. */
export function PathButton({ path, fallback }: { path: string; fallback: string }) {
  const { abilities, workspace, openFile } = useTranscriptContext();
  const shown = relativeToWorkspace(path, workspace) || fallback;
  if (!abilities.canReadFiles || path === "") return <span className="truncate font-mono text-xs">{shown}</span>;
  return (
    <Button type="button" variant="path" size="line" title={`Open ${shown}`} onClick={() => openFile(path)}>
      {shown}
    </Button>
  );
}

function DiffBody({ texts }: { texts: DiffTexts }) {
  const state = useDiffHunks(texts);
  if (state === null || state.phase === "working") {
    return (
      <div className="flex items-center gap-1.5 px-2 py-1 text-xs text-text-faint">
        <Spinner /> Working out the diff…
      </div>
    );
  }
  if (state.hunks === null) {
    return <pre className="max-h-80 overflow-auto px-2 py-1 text-xs">{texts.newText}</pre>;
  }
  return <HunksView hunks={state.hunks} />;
}

function DiffHeader({ entry, hunks }: { entry: DiffEntry; hunks: readonly Hunk[] | null }) {
  return (
    <div className="flex items-center gap-2 border-b border-border px-2 py-1">
      <PathButton path={entry.path} fallback="file" />
      {entry.oldText === null && <span className="text-xs text-text-faint">new file</span>}
      {hunks !== null && hunks.length > 0 && <LineCounts hunks={hunks} />}
    </div>
  );
}

function LargeDiff({ entry }: { entry: DiffEntry }) {
  const { node, identifier, abilities } = useTranscriptContext();
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const size = [entry.oldText, entry.newText].reduce((sum, side) => sum + (isBlobReference(side) ? side.bytes : 0), 0);
  async function show() {
    setLoading(true);
    setError(null);
    try {
      const [oldText, newText] = await Promise.all([
        entry.oldText === null ? Promise.resolve(null) : fetchBlobText(node, identifier, entry.oldText),
        fetchBlobText(node, identifier, entry.newText),
      ]);
      rememberFetchedTexts(entry, { oldText, newText });
    } catch (failure) {
      setError(errorMessageOr(failure, "could not load the change"));
    } finally {
      setLoading(false);
    }
  }
  return (
    <div className="flex flex-wrap items-center gap-2 px-2 py-1 text-xs text-text-muted">
      <span>{`The change is large (${binarySize(size)}).`}</span>
      {abilities.hasHistory && (
        <Button type="button" variant="reveal" size="text" className="gap-1" disabled={loading} onClick={() => void show()}>
          {loading && <Spinner />}
          Show the diff
        </Button>
      )}
      {error !== null && <span className="text-red">{error}</span>}
    </div>
  );
}

export function DiffView({ entry }: { entry: DiffEntry }) {
  useFetchedChanges();
  const texts = diffTexts(entry);
  const state = useDiffHunks(texts);
  const hunks = state?.phase === "done" ? state.hunks : null;
  return (
    <div className="overflow-hidden rounded-md border border-border">
      <DiffHeader entry={entry} hunks={hunks} />
      {texts === null ? <LargeDiff entry={entry} /> : <DiffBody texts={texts} />}
    </div>
  );
}

