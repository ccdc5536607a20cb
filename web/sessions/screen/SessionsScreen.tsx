// The Sessions screen: every session on every device, grouped, with the way to start a new one;
// while the composer is open it takes the list's place.
import { useCallback, useEffect, useMemo } from "react";
import { PlusIcon, SquareTerminalIcon } from "lucide-react";
import { useAppStore } from "@/core/store";
import type { SessionGrouping } from "@/core/store/sessions/sessionsTypes";
import { Alert, AlertDescription } from "@/core/ui/alert";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { SectionCard } from "@/core/ui/small-parts";
import { Tabs, TabsList, TabsTrigger } from "@/core/ui/tabs";
import { WindowedList } from "@/core/ui/windowed-list";
import { deviceLabel, sessionHosts, type SessionGroup } from "../list/grouping";
import { sessionListItems, sessionListShape } from "../list/listItems";
import { useSessionGroups } from "../list/useSessionGroups";
import { NewSessionComposer } from "../new/NewSessionComposer";
import { SessionRow } from "./SessionRow";

function GroupHeading({ group, first }: { group: SessionGroup; first: boolean }) {
  const device = group.device;
  return (
    <h2 className={cn("flex items-center gap-2 pb-2 text-sm font-semibold", !first && "pt-6")} data-testid="session-group" data-group={group.label}>
      {group.label}
      {device?.thisDevice && device.node !== "local" && <Badge variant="secondary">This device</Badge>}
      {device && !device.online && <Badge variant="outline">offline</Badge>}
    </h2>
  );
}

// Measured in Chromium; drawn items replace the guess with their own height.
const headingHeight = (first: boolean) => (first ? 30 : 54);
const ROW_HEIGHT = 80;

/** Each group's heading, then its rows in one card; only what is in and near view is drawn. */
function SessionGroupsList({ groups, grouping }: { groups: SessionGroup[]; grouping: SessionGrouping }) {
  const items = useMemo(() => sessionListItems(groups), [groups]);
  // Laid out again only when the keys change, not at every change inside a row.
  const shape = sessionListShape(items);
  const keyOf = useCallback((index: number) => shape[index]!.key, [shape]);
  const estimate = useCallback((index: number) => {
    const item = shape[index]!;
    return item.kind === "header" ? headingHeight(item.first) : ROW_HEIGHT;
  }, [shape]);
  const renderItem = (index: number) => {
    const item = items[index]!;
    if (item.kind === "header") return <GroupHeading group={item.group} first={item.first} />;
    const { entry } = item;
    return (
      <div className={cn("border-x border-b border-border bg-surface", item.first && "rounded-t-xl border-t", item.last && "rounded-b-xl")}>
        <SessionRow entry={entry} place={grouping === "device" ? entry.projectName : entry.deviceName} />
      </div>
    );
  };
  return <WindowedList label="Sessions" count={items.length} keyOf={keyOf} estimate={estimate} renderItem={renderItem} />;
}

function SessionsList() {
  const sessions = useAppStore((s) => s.sessions);
  const availability = useAppStore((s) => s.sessionsAvailability);
  const grouping = useAppStore((s) => s.sessionGrouping);
  const setGrouping = useAppStore((s) => s.setSessionGrouping);
  const startNewSession = useAppStore((s) => s.startNewSession);
  const openSetupGuide = useAppStore((s) => s.openSetupGuide);
  const groups = useSessionGroups();
  const hosts = sessionHosts(sessions);
  const here = sessions?.devices.find((device) => device.thisDevice);

  const setUp = (
    <Button variant="outline" size="sm" onClick={openSetupGuide}>
      Set up this computer
    </Button>
  );
  return (
    <ScreenFrame
      title="Sessions"
      description="Coding agents and terminals on your devices — start one on any of them, and pick it up from any screen."
      actions={
        <>
          <Tabs value={grouping} onValueChange={(value) => setGrouping(value as SessionGrouping)}>
            <TabsList>
              <TabsTrigger value="device">By device</TabsTrigger>
              <TabsTrigger value="project">By project</TabsTrigger>
            </TabsList>
          </Tabs>
          <Button variant="outline" size="sm" disabled={hosts.length === 0} onClick={() => startNewSession("terminal")}>
            <SquareTerminalIcon /> New terminal
          </Button>
          <Button size="sm" disabled={hosts.length === 0} onClick={() => startNewSession("agent")}>
            <PlusIcon /> New session
          </Button>
        </>
      }
    >
      {availability === "missing" ? (
        <p className="text-sm text-text-muted">
          This device’s Tesselyn is older than sessions — update it to start agents on your other devices.
        </p>
      ) : (
        <div className="flex flex-col gap-6">
          {here && !here.remoteAvailable && (
            <Alert>
              <AlertDescription className="flex items-center justify-between gap-3">
                <span>
                  Your other devices can’t start sessions on this one
                  {here.unavailableReason !== "" && ` — ${here.unavailableReason}`}.
                </span>
                {setUp}
              </AlertDescription>
            </Alert>
          )}
          {groups.length > 0 && <SessionGroupsList groups={groups} grouping={grouping} />}
          {groups.length === 0 && (
            <SectionCard className="flex flex-col items-start gap-2">
              <div className="text-sm font-medium">No sessions yet</div>
              {hosts.length > 0 ? (
                <p className="text-[13px] text-text-muted">
                  Start an agent on {hosts.map(deviceLabel).join(", ")} and drive it from here — or from your phone.
                </p>
              ) : (
                <>
                  <p className="text-[13px] text-text-muted">
                    Set up the computer you want to work on — sessions allowed, a coding agent — and it appears here.
                  </p>
                  {setUp}
                </>
              )}
            </SectionCard>
          )}
        </div>
      )}
    </ScreenFrame>
  );
}

export function SessionsScreen() {
  const availability = useAppStore((s) => s.sessionsAvailability);
  const composing = useAppStore((s) => s.composingSession);
  const sessions = useAppStore((s) => s.sessions);
  const kind = useAppStore((s) => s.newSessionKind);
  const node = useAppStore((s) => s.newSessionNode);
  const closeNewSession = useAppStore((s) => s.closeNewSession);

  useEffect(() => {
    // A failed load is asked again once, when the screen sees it fail.
    if (availability !== "ready") void useAppStore.getState().loadSessions();
  }, [availability]);

  if (composing) {
    return (
      <NewSessionComposer hosts={sessionHosts(sessions)} initialKind={kind} initialNode={node} onClose={closeNewSession} />
    );
  }
  return <SessionsList />;
}
