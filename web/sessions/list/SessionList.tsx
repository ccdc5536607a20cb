// The sidebar's list of sessions on every device, grouped as the user chose.
import { useState } from "react";
import { FolderIcon, MonitorIcon, Trash2Icon } from "lucide-react";
import { useAppStore } from "@/core/store";
import { DropdownMenuItem } from "@/core/ui/dropdown-menu";
import { DeleteSessionDialog } from "./DeleteSessionDialog";
import { sessionDot, sidebarDetail, sidebarTitle } from "./entryTexts";
import type { SessionEntry } from "./grouping";
import { SidebarEntry } from "./SidebarEntry";
import { useSessionGroups } from "./useSessionGroups";

export function SessionList() {
  const groups = useSessionGroups();
  const grouping = useAppStore((s) => s.sessionGrouping);
  const open = useAppStore((s) => (s.screen === "session" ? s.openSession : null));
  const showSession = useAppStore((s) => s.showSession);
  const [deleting, setDeleting] = useState<SessionEntry | null>(null);
  const now = Date.now();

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
          {group.entries.map((entry) => {
            const { session } = entry;
            const detail = sidebarDetail(session, now);
            const running = session.state === "running";
            return (
              <SidebarEntry
                key={`${session.node}/${session.identifier}`}
                title={sidebarTitle(entry, grouping)}
                detail={detail.text}
                detailTone={detail.tone}
                dot={sessionDot(session)}
                indented={entry.subagent}
                active={open?.node === session.node && open.identifier === session.identifier}
                onOpen={() => showSession({ node: session.node, identifier: session.identifier })}
                menu={
                  <DropdownMenuItem
                    variant="destructive"
                    disabled={running}
                    title={running ? "End the session first" : undefined}
                    onSelect={() => setDeleting(entry)}
                  >
                    <Trash2Icon /> Delete from history
                  </DropdownMenuItem>
                }
              />
            );
          })}
        </div>
      ))}
      {deleting && <DeleteSessionDialog entry={deleting} onClose={() => setDeleting(null)} />}
    </div>
  );
}
