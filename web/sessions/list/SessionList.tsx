// The sidebar's list of sessions on every device, grouped as the user chose.
import { memo, useState } from "react";
import { FolderIcon, MonitorIcon, Trash2Icon } from "lucide-react";
import { useAppStore } from "@/core/store";
import type { SessionGrouping, SessionRef } from "@/core/store/sessionsSlice";
import { DropdownMenuItem } from "@/core/ui/dropdown-menu";
import { DeleteSessionDialog } from "./DeleteSessionDialog";
import { sessionDot, sidebarDetail, sidebarTitle } from "./entryTexts";
import { sameEntry, type SessionEntry } from "./grouping";
import { SidebarEntry } from "./SidebarEntry";
import { useSessionGroups } from "./useSessionGroups";

interface EntryProps {
  entry: SessionEntry;
  grouping: SessionGrouping;
  active: boolean;
  onOpen: (ref: SessionRef) => void;
  onDelete: (entry: SessionEntry) => void;
}

// Re-rendered only when what it shows changed, so one session's update redraws one row.
const SessionListEntry = memo(
  function SessionListEntry({ entry, grouping, active, onOpen, onDelete }: EntryProps) {
    const { session } = entry;
    const detail = sidebarDetail(session);
    const running = session.state === "running";
    return (
      <SidebarEntry
        title={sidebarTitle(entry, grouping)}
        detail={detail.text}
        detailTone={detail.tone}
        dot={sessionDot(session)}
        indented={entry.subagent}
        active={active}
        onOpen={() => onOpen({ node: session.node, identifier: session.identifier })}
        menu={
          <DropdownMenuItem
            variant="destructive"
            disabled={running}
            title={running ? "End the session first" : undefined}
            onSelect={() => onDelete(entry)}
          >
            <Trash2Icon /> Delete from history
          </DropdownMenuItem>
        }
      />
    );
  },
  (a, b) =>
    a.grouping === b.grouping && a.active === b.active && a.onOpen === b.onOpen && a.onDelete === b.onDelete && sameEntry(a.entry, b.entry),
);

export function SessionList() {
  const groups = useSessionGroups();
  const grouping = useAppStore((s) => s.sessionGrouping);
  const open = useAppStore((s) => (s.screen === "session" ? s.openSession : null));
  const showSession = useAppStore((s) => s.showSession);
  const [deleting, setDeleting] = useState<SessionEntry | null>(null);

  if (groups.length === 0) {
    return <p className="px-2 py-1 text-[11px] text-text-faint">Agents and terminals you start on any device appear here.</p>;
  }
  const GroupIcon = grouping === "device" ? MonitorIcon : FolderIcon;
  return (
    <div className="flex flex-col gap-2" data-testid="session-list">
      {groups.map((group) => (
        <div key={group.key} className="flex flex-col gap-0.5" data-group={group.label}>
          <div className="flex items-center gap-1.5 px-2 text-[11px] text-text-faint">
            <GroupIcon className="size-3 shrink-0" />
            <span className="truncate">{group.label}</span>
            {group.device && !group.device.online && <span className="shrink-0">· offline</span>}
          </div>
          {group.entries.map((entry) => (
            <SessionListEntry
              key={`${entry.session.node}/${entry.session.identifier}`}
              entry={entry}
              grouping={grouping}
              active={open?.node === entry.session.node && open.identifier === entry.session.identifier}
              onOpen={showSession}
              onDelete={setDeleting}
            />
          ))}
        </div>
      ))}
      {deleting && <DeleteSessionDialog entry={deleting} onClose={() => setDeleting(null)} />}
    </div>
  );
}
