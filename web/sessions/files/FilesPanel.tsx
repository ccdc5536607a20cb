// The "Files" panel: what the session changed and read, most recent first.
import { useMemo } from "react";
import { Eye, FilePen, X } from "lucide-react";
import { Button } from "@/core/ui/button";
import { filesTouched, relativeToWorkspace, type FileTouched, type Transcript } from "@/sessions/transcript";
import { useTranscriptContext } from "@/sessions/view/TranscriptContext";

function FileRow({ file, changed }: { file: FileTouched; changed: boolean }) {
  const { abilities, workspace, openFile, showTool } = useTranscriptContext();
  const shown = relativeToWorkspace(file.path, workspace);
  const Icon = changed ? FilePen : Eye;
  return (
    <li className="group flex items-center gap-1.5 px-3 py-1 text-xs">
      <Icon className={changed ? "size-3.5 shrink-0 text-amber" : "size-3.5 shrink-0 text-text-faint"} aria-hidden="true" />
      {abilities.canReadFiles ? (
        <Button type="button" variant="path" size="line" title={`Open ${shown}`} onClick={() => openFile(file.path)}>
          {shown}
        </Button>
      ) : (
        <span className="min-w-0 truncate font-mono">{shown}</span>
      )}
      {changed && <span className="shrink-0 text-text-faint">{`${file.edits}×`}</span>}
      <Button
        type="button"
        variant="dim"
        size="inline"
        onClick={() => showTool(file.lastToolCallId)}
        className="ml-auto hidden group-focus-within:inline-flex group-hover:inline-flex"
      >
        Show the tool call
      </Button>
    </li>
  );
}

export function FilesPanel({ transcript, onClose }: { transcript: Transcript; onClose: () => void }) {
  const { abilities } = useTranscriptContext();
  const files = useMemo(() => filesTouched(transcript), [transcript]);
  const sections = [
    { title: "Changed", list: files.filter((file) => file.edits > 0), changed: true },
    { title: "Read", list: files.filter((file) => file.edits === 0), changed: false },
  ];
  return (
    <aside aria-label="Files" className="flex w-72 shrink-0 flex-col border-l border-border bg-surface">
      <header className="flex items-center justify-between px-3 py-2">
        <h2 className="text-sm font-medium">Files</h2>
        <Button type="button" variant="ghost" size="icon-xs" aria-label="Close the files panel" onClick={onClose}>
          <X className="size-4" />
        </Button>
      </header>
      <div className="min-h-0 flex-1 overflow-auto">
        {files.length === 0 && <p className="px-3 text-xs text-text-faint">No file read or changed yet.</p>}
        {sections.map(({ title, list, changed: isChanged }) =>
          list.length === 0 ? null : (
            <section key={title} className="py-1">
              <h3 className="px-3 py-1 text-[11px] font-medium text-text-faint uppercase">{title}</h3>
              <ul>
                {list.map((file) => (
                  <FileRow key={file.path} file={file} changed={isChanged} />
                ))}
              </ul>
            </section>
          ),
        )}
      </div>
      {!abilities.canReadFiles && files.length > 0 && (
        <footer className="border-t border-border px-3 py-2 text-[11px] text-text-faint">
          Opening a file needs a newer Tesselyn on the device this session runs on.
        </footer>
      )}
    </aside>
  );
}
