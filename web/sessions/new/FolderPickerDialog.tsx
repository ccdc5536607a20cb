// Browses the folders of one device to choose where a session starts; it can make a new folder.
import { useEffect, useState } from "react";
import { FolderIcon, FolderPlusIcon, GitBranchIcon, Loader2Icon } from "lucide-react";
import { apiCreateFolder, apiListFolders } from "@/core/api/workspaces";
import { extractErrorText } from "@/core/display/errors";
import type { FolderListing } from "@/core/records/folders";
import { Button } from "@/core/ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/core/ui/dialog";
import { Input } from "@/core/ui/input";
import { useOneAtATime } from "@/core/ui/one-at-a-time";
import { folderNameRefused } from "./composerChoices";
import { useCurrentAnswer } from "./useCurrentAnswer";

export function FolderPickerDialog({
  node,
  start,
  onPick,
  onClose,
}: {
  /** "local" names this device. */
  node: string;
  /** The folder it opens on; empty for the device's starting folder. */
  start: string;
  onPick: (path: string) => void;
  onClose: () => void;
}) {
  const [path, setPath] = useState(start);
  const [naming, setNaming] = useState<string | null>(null);
  const [createError, setCreateError] = useState<string | null>(null);
  const creating = useOneAtATime();
  const listed = useCurrentAnswer<FolderListing>(`${node}\n${path}`, () => apiListFolders(node, path));
  // A folder other than the start that cannot be read falls back to the start.
  const fallBack = listed.error !== null && path !== "";
  useEffect(() => {
    if (fallBack) setPath("");
  }, [fallBack]);
  const listing = listed.value;
  const deviceName = node === "local" ? "this device" : node;

  // One folder made at a time: a second Enter while the first is on its way posts nothing.
  const create = () =>
    creating.run(async () => {
      if (!listing || naming === null || folderNameRefused(naming)) return;
      setCreateError(null);
      try {
        const made = await apiCreateFolder(node, `${listing.path.replace(/\/+$/, "")}/${naming.trim()}`);
        setNaming(null);
        setPath(made.path);
      } catch (error) {
        setCreateError(extractErrorText(error));
      }
    });

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-[34rem]">
        <DialogHeader>
          <DialogTitle>Choose a location on {deviceName}</DialogTitle>
        </DialogHeader>
        <div className="flex items-center gap-2">
          <Button variant="outline" size="sm" disabled={!listing || listing.parent === ""} onClick={() => listing && setPath(listing.parent)}>
            Up one folder
          </Button>
          <Button variant="outline" size="sm" onClick={() => setPath("")}>
            Start
          </Button>
          <span className="min-w-0 flex-1 truncate font-mono text-xs text-text-muted" data-testid="picker-path">
            {listing?.path ?? "…"}
          </span>
          {listing?.canCreate && naming === null && (
            <Button variant="ghost" size="sm" onClick={() => setNaming("")}>
              <FolderPlusIcon /> New folder
            </Button>
          )}
        </div>
        {naming !== null && (
          <div className="flex items-center gap-2">
            <Input
              autoFocus
              value={naming}
              placeholder="folder name"
              onChange={(event) => setNaming(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") void create();
                if (event.key === "Escape") {
                  event.preventDefault();
                  event.stopPropagation();
                  setNaming(null);
                }
              }}
            />
            <Button size="sm" disabled={creating.busy || folderNameRefused(naming)} onClick={() => void create()}>
              Create
            </Button>
            <Button variant="outline" size="sm" onClick={() => setNaming(null)}>
              Cancel
            </Button>
          </div>
        )}
        {createError && <p className="text-xs text-red">{createError}</p>}
        <div className="h-72 overflow-y-auto rounded-md border border-border" data-testid="picker-list">
          {listed.error && !fallBack ? (
            <p className="p-3 text-xs text-red">{listed.error}</p>
          ) : listed.loading || !listing ? (
            <p className="flex items-center gap-2 p-3 text-xs text-text-muted">
              <Loader2Icon className="size-3.5 animate-spin" /> Reading {deviceName}…
            </p>
          ) : listing.entries.length === 0 ? (
            <p className="p-3 text-xs text-text-muted">No folders in here.</p>
          ) : (
            listing.entries.map((entry) => (
              <button
                key={entry.path}
                type="button"
                onClick={() => setPath(entry.path)}
                className="flex w-full items-center gap-2 px-3 py-1.5 text-left text-[13px] hover:bg-surface-raised"
              >
                {entry.repository && entry.branch !== "" ? (
                  <>
                    <GitBranchIcon className="size-3.5 shrink-0 text-text-faint" />
                    <span className="truncate">{entry.name}</span>
                    <span className="text-xs text-text-faint">{entry.branch}</span>
                  </>
                ) : (
                  <>
                    <FolderIcon className="size-3.5 shrink-0 text-text-faint" />
                    <span className="truncate">{entry.name}</span>
                  </>
                )}
              </button>
            ))
          )}
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={!listing} onClick={() => listing && (onPick(listing.path), onClose())}>
            Choose this folder
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
