// Which spaces' machines this device uses now; stopping one that runs sessions asks first.
import { useCallback, useEffect, useRef, useState } from "react";
import { AccessRequestError, apiGetSpacesInUse, apiSetSpaceInUse } from "@/core/api/access";
import { errorMessageOr } from "@/core/display/errors";
import type { OpenSpaceSession, SpaceInUse } from "@/core/records/access";
import { requestSequence } from "@/core/store/sequence";
import { Checkbox } from "@/core/ui/checkbox";
import { ConfirmDialog } from "@/core/ui/confirm-dialog";
import { ErrorLine } from "@/core/ui/error-line";
import { AccessCard } from "./AccessCard";
import { objectEntries } from "./objectEntries";

const spaceName = (space: SpaceInUse) => space.name || space.user;
const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

export function stopUsingText(sessions: readonly OpenSpaceSession[]): string {
  const named = sessions.map((session) => `${session.title || session.agent} on ${session.node}`).join(", ");
  return (
    `Stopping this disconnects ${plural(sessions.length, "open session")} (${named}). They keep running there, ` +
    "and you can pick them up again when you use this space again. Are you sure?"
  );
}

interface PendingStop {
  space: SpaceInUse;
  sessions: OpenSpaceSession[];
}

export function SpacesInUseCard() {
  const [spaces, setSpaces] = useState<SpaceInUse[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [pending, setPending] = useState<PendingStop | null>(null);
  // A list asked for later wins over one still on its way.
  const loads = useRef(requestSequence()).current;

  useEffect(() => {
    const ticket = loads.next();
    apiGetSpacesInUse().then(
      (list) => loads.isCurrent(ticket) && setSpaces(list),
      (failure: unknown) => loads.isCurrent(ticket) && setError(errorMessageOr(failure, "could not read the spaces")),
    );
  }, [loads]);

  const set = useCallback(
    async (space: SpaceInUse, inUse: boolean, confirm = false) => {
      setError(null);
      const ticket = loads.next();
      try {
        const list = await apiSetSpaceInUse(space.user, inUse, confirm);
        if (loads.isCurrent(ticket)) setSpaces(list);
      } catch (failure) {
        if (failure instanceof AccessRequestError && failure.status === 409 && !confirm) {
          // The refusal's body is read as it came: only its object entries name sessions.
          const body = failure.body as { openSessions?: unknown };
          const listed = Array.isArray(body?.openSessions) ? body.openSessions : space.openSessions;
          setPending({ space, sessions: objectEntries<OpenSpaceSession>(listed) });
          return;
        }
        throw failure;
      }
    },
    [loads],
  );

  const change = (space: SpaceInUse, inUse: boolean) =>
    set(space, inUse).catch((failure: unknown) => setError(errorMessageOr(failure, "could not change the space")));

  return (
    <AccessCard
      title="Spaces on this device"
      description="The spaces whose machines this device uses now. At home, just your own devices; at work, tick the work space too. Your own devices are always here."
    >
      <ErrorLine text={error} />
      {spaces && spaces.length === 0 && <div className="text-xs text-text-muted">You are not in any other space.</div>}
      {spaces?.map((space) => {
        const open = Array.isArray(space.openSessions) ? space.openSessions.length : 0;
        return (
          <label key={space.user} className="flex items-center gap-2.5 text-[13px]">
            <Checkbox checked={space.inUse === true} onCheckedChange={(ticked) => void change(space, ticked === true)} />
            <span className="min-w-0 flex-1 truncate">{spaceName(space)}</span>
            <span className="text-[11px] text-text-faint">
              {plural(space.devices, "machine")}
              {open > 0 && ` · ${plural(open, "session")} open`}
            </span>
          </label>
        );
      })}
      {pending && (
        <ConfirmDialog
          title={`Stop using ${spaceName(pending.space)}?`}
          description={stopUsingText(pending.sessions)}
          confirmLabel="Yes, stop using it"
          onConfirm={() => set(pending.space, false, true)}
          onClose={() => setPending(null)}
        />
      )}
    </AccessCard>
  );
}
