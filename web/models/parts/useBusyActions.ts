// Actions of a card or a list: each marks its key busy and clears the last error, waits for its
// request and then for the reload after it; a failure leaves the daemon's words as the error.
import { useCallback, useState } from "react";
import { extractErrorText } from "@/core/display/errors";

export interface BusyActions {
  isBusy: (key: string) => boolean;
  anyBusy: boolean;
  error: string | null;
  run: (key: string, request: () => Promise<unknown>, after?: () => Promise<unknown>) => Promise<void>;
}

export function useBusyActions(): BusyActions {
  const [busy, setBusy] = useState<ReadonlySet<string>>(() => new Set());
  const [error, setError] = useState<string | null>(null);
  const run = useCallback(async (key: string, request: () => Promise<unknown>, after?: () => Promise<unknown>) => {
    setBusy((keys) => new Set(keys).add(key));
    setError(null);
    try {
      await request();
      await after?.();
    } catch (failure) {
      setError(extractErrorText(failure));
    } finally {
      setBusy((keys) => {
        const next = new Set(keys);
        next.delete(key);
        return next;
      });
    }
  }, []);
  return { isBusy: (key) => busy.has(key), anyBusy: busy.size > 0, error, run };
}
