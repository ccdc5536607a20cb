// The running answer's version, passed on to the chat transcript at most once per REDRAW_MS: tokens
// may arrive hundreds of times a second, and drawing each one would cost far more than the eye
// gains. Other changes (an answer that starts or ends) reach the screen through their own fields.
import { useEffect, useState } from "react";
import { useAppStore } from "@/core/store";

export const REDRAW_MS = 50;

export function usePacedVersion(): number {
  const [shown, setShown] = useState(() => useAppStore.getState().sessionVersion);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    let lastShownAt = -Infinity;
    const show = () => {
      timer = undefined;
      lastShownAt = performance.now();
      setShown(useAppStore.getState().sessionVersion);
    };
    const unsubscribe = useAppStore.subscribe((state, previous) => {
      if (timer !== undefined || state.sessionVersion === previous.sessionVersion) return;
      timer = setTimeout(show, Math.max(0, lastShownAt + REDRAW_MS - performance.now()));
    });
    return () => {
      unsubscribe();
      clearTimeout(timer);
    };
  }, []);
  return shown;
}
