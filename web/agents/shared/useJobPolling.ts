// Loading a list that install jobs change, for screens whose event channel may be missing. Loads
// run one at a time: the store's loaders drop an answer overtaken by a newer request, so loads
// overlapping on a slow daemon would never show one.
import { useCallback, useEffect, useRef } from "react";

export const JOB_POLL_MS = 1_500;

/**
 * `reload` loads unless a load it started is still running. While `polling` is true it is also
 * called every 1,500 ms.
 */
export function useJobPolling(load: () => Promise<unknown>, polling: boolean): () => Promise<void> {
  const latest = useRef(load);
  latest.current = load;
  const running = useRef(false);
  const reload = useCallback(async () => {
    if (running.current) return;
    running.current = true;
    try {
      await latest.current();
    } catch {
      // The loaders report their failures themselves; a failed tick leaves the next one to try.
    } finally {
      running.current = false;
    }
  }, []);
  useEffect(() => {
    if (!polling) return;
    const timer = setInterval(() => void reload(), JOB_POLL_MS);
    return () => clearInterval(timer);
  }, [polling, reload]);
  return reload;
}

/** A job of an install that the daemon still runs. */
export const jobRunning = (job: { phase: string } | null): boolean => job?.phase === "running";
