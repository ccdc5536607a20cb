// The sidebar's list of sessions on every device, grouped as the user chose; only the rows in
// and near view are drawn.
import { memo, useCallback, useMemo, useState } from "react";
import { FolderIcon, MonitorIcon, Trash2Icon } from "lucide-react";
import { useAppStore } from "@/core/store";
import type { SessionGrouping, SessionRef } from "@/core/store/sessions/sessionsTypes";
import { cn } from "@/core/ui/cn";
import { DropdownMenuItem } from "@/core/ui/dropdown-menu";
import { WindowedList } from "@/core/ui/windowed-list";
import { DeleteSessionDialog } from "./DeleteSessionDialog";
import { sessionDot, sidebarDetail, sidebarTitle } from "./entryTexts";
import { sameEntry, type SessionEntry } from "./grouping";
import { deviceNames } from "./deviceNames";
import { sessionItemKey, sessionListItems, sessionListShape } from "./listItems";
import { SidebarEntry } from "@/core/ui/sidebar-entry";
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

// Measured in Chromium; drawn items replace the guess with their own height.
const headerHeight = (first: boolean) => (first ? 18 : 26);
const ENTRY_HEIGHT = 48;

export function SessionList() {
  const groups = useSessionGroups();
  const grouping = useAppStore((s) => s.sessionGrouping);
  const open = useAppStore((s) => (s.screen === "session" ? s.openSession : null));
  const answer = useAppStore((s) => s.sessions);
  const hostname = useAppStore((s) => s.status?.hostname ?? "");
  const names = useMemo(() => deviceNames(answer, hostname), [answer, hostname]);
  const showSession = useAppStore((s) => s.showSession);
  const [deleting, setDeleting] = useState<SessionEntry | null>(null);
  const items = useMemo(() => sessionListItems(groups), [groups]);
  // Laid out again only when the keys change, not at every change inside a row.
  const shape = sessionListShape(items);
  const keyOf = useCallback((index: number) => shape[index]!.key, [shape]);
  const estimate = useCallback((index: number) => {
    const item = shape[index]!;
    return item.kind === "header" ? headerHeight(item.first) : ENTRY_HEIGHT;
  }, [shape]);

  if (groups.length === 0) {
    return <p className="px-2 py-1 text-[11px] text-text-faint">Agents and terminals you start on any device appear here.</p>;
  }
  const GroupIcon = grouping === "device" ? MonitorIcon : FolderIcon;
  const renderItem = (index: number) => {
    const item = items[index]!;
    if (item.kind === "header") {
      const { group } = item;
      return (
        <div className={cn("flex items-center gap-1.5 px-2 pb-0.5 text-[11px] text-text-faint", !item.first && "pt-2")} data-group={group.label}>
          <GroupIcon className="size-3 shrink-0" />
          <span className="truncate">{group.label}</span>
          {group.device && !group.device.online && <span className="shrink-0">· offline</span>}
        </div>
      );
    }
    const { entry } = item;
    return (
      <div className={cn(!item.last && "pb-0.5")}>
        <SessionListEntry
          entry={entry}
          grouping={grouping}
          active={open !== null && names.sameSession(open, entry.session)}
          onOpen={showSession}
          onDelete={setDeleting}
        />
      </div>
    );
  };
  return (
    <>
      <WindowedList
        label="Sessions"
        testId="session-list"
        count={items.length}
        keyOf={keyOf}
        estimate={estimate}
        renderItem={renderItem}
        revealKey={open ? sessionItemKey(open) : null}
      />
      {deleting && <DeleteSessionDialog entry={deleting} onClose={() => setDeleting(null)} />}
    </>
  );
}
