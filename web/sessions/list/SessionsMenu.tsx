// The header actions of the sidebar's sessions section: grouping, clearing ended sessions and a
// new session.
import { useState } from "react";
import { CheckIcon, FolderIcon, ListFilterIcon, MonitorIcon, PlusIcon, Trash2Icon } from "lucide-react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { ConfirmDialog } from "@/core/ui/confirm-dialog";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "@/core/ui/dropdown-menu";
import { clearTitle, forgetEach } from "./clearEnded";
import { endedEntries, sessionHosts, type SessionEntry } from "./grouping";
import { useSessionGroups } from "./useSessionGroups";

function ClearDialog({ ended, onClose }: { ended: SessionEntry[]; onClose: () => void }) {
  const forgetSession = useAppStore((s) => s.forgetSession);
  // After a partial failure only the sessions still there are tried again.
  const [remaining, setRemaining] = useState(ended);
  return (
    <ConfirmDialog
      title={clearTitle(remaining.length)}
      description="Their transcripts are removed from the devices that ran them, for good. Running sessions stay."
      confirmLabel="Clear"
      onConfirm={async () => {
        const { failed, notes } = await forgetEach(remaining, forgetSession);
        setRemaining(failed);
        if (notes.length > 0) throw new Error(notes.join("; "));
      }}
      onClose={onClose}
    />
  );
}

export function SessionsMenu() {
  const groups = useSessionGroups();
  const grouping = useAppStore((s) => s.sessionGrouping);
  const setGrouping = useAppStore((s) => s.setSessionGrouping);
  const startNewSession = useAppStore((s) => s.startNewSession);
  const canStart = useAppStore((s) => sessionHosts(s.sessions).length > 0);
  // Taken when the dialog opens, so that the count it asks about is the count it clears.
  const [clearing, setClearing] = useState<SessionEntry[] | null>(null);
  // Each update only asks whether a session ended; the list is taken when the item is chosen.
  const anyEnded = groups.some((group) => group.entries.some((entry) => entry.session.state !== "running"));

  return (
    <div className="flex items-center">
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button type="button" variant="dim" size="icon-xs" title="Group and clear" aria-label="Group and clear">
            <ListFilterIcon className="size-3.5" />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuLabel className="text-xs text-text-faint">Group by</DropdownMenuLabel>
          {(
            [
              ["device", " Device", MonitorIcon],
              ["project", " Project", FolderIcon],
            ] as const
          ).map(([value, label, Icon]) => (
            <DropdownMenuItem key={value} onSelect={() => setGrouping(value)} aria-checked={grouping === value} role="menuitemradio">
              <Icon />
              {label}
              {grouping === value && <CheckIcon className="ml-auto" />}
            </DropdownMenuItem>
          ))}
          <DropdownMenuSeparator />
          <DropdownMenuItem variant="destructive" disabled={!anyEnded} onSelect={() => setClearing(endedEntries(groups))}>
            <Trash2Icon /> Clear ended sessions
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
      <Button
        type="button"
        variant="dim"
        size="icon-xs"
        title="New session"
        aria-label="New session"
        disabled={!canStart}
        onClick={() => startNewSession()}
      >
        <PlusIcon className="size-3.5" />
      </Button>
      {clearing && <ClearDialog ended={clearing} onClose={() => setClearing(null)} />}
    </div>
  );
}
