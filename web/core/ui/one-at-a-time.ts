// An action that runs one request at a time: a second press while the first runs does nothing.
// The guard is a ref, not state, so two presses within one frame (a double click, a double Enter)
// cannot both pass before the page redraws with the button disabled.
import { useCallback, useRef, useState } from "react";

export interface OneAtATime {
  /** True while a run is under way; for disabling the control and showing a spinner. */
  busy: boolean;
  /** Runs the work unless a run is under way; resolves with its result, or undefined when refused. */
  run: <T>(work: () => Promise<T>) => Promise<T | undefined>;
}

export function useOneAtATime(): OneAtATime {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback(async <T>(work: () => Promise<T>): Promise<T | undefined> => {
    if (running.current) return undefined;
    running.current = true;
    setBusy(true);
    try {
      return await work();
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);
  return { busy, run };
}
