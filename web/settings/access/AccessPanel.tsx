// The rules of the spaces the user runs and the sharing of every device; each change reloads it.
import { useCallback, useEffect, useRef, useState } from "react";
import { apiChangeAccess, apiGetAccess } from "@/core/api/access";
import { errorMessageOr } from "@/core/display/errors";
import type { AccessChange, AccessOverview } from "@/core/records/access";
import { requestSequence } from "@/core/store/sequence";
import { Alert, AlertDescription } from "@/core/ui/alert";
import { ErrorLine } from "@/core/ui/error-line";
import { DeviceSharingCard } from "./DeviceSharingCard";
import { SpaceRulesCard } from "./SpaceRulesCard";

export function AccessPanel() {
  const [overview, setOverview] = useState<AccessOverview | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  // Two quick changes each reload; the reload asked for last is the one shown.
  const loads = useRef(requestSequence()).current;

  const load = useCallback(async () => {
    const ticket = loads.next();
    try {
      const next = await apiGetAccess();
      if (loads.isCurrent(ticket)) setOverview(next);
    } catch (error) {
      if (loads.isCurrent(ticket)) setFailure(errorMessageOr(error, "could not read who can do what"));
    }
  }, [loads]);

  useEffect(() => void load(), [load]);

  const change = useCallback(
    (body: AccessChange) => {
      setFailure(null);
      apiChangeAccess(body).then(load, (error: unknown) => setFailure(errorMessageOr(error, "could not change access")));
    },
    [load],
  );

  if (!overview) {
    return failure ? (
      <Alert variant="destructive">
        <AlertDescription>Who can do what is not available right now: {failure}</AlertDescription>
      </Alert>
    ) : null;
  }
  return (
    <>
      <ErrorLine text={failure} />
      {overview.spaces
        .filter((space) => space.role === "owner" || space.role === "admin")
        .map((space) => (
          <SpaceRulesCard key={space.spaceId} space={space} change={change} />
        ))}
      {overview.devices.map((device) => (
        <DeviceSharingCard key={device.nodeId} device={device} spaces={overview.spaces} change={change} />
      ))}
    </>
  );
}
