import { useCallback, useLayoutEffect, useRef } from "react";

const PIN_DISTANCE = 80;

/** Keeps a scrolling element at its bottom while the user leaves it there. */
export function usePinnedScroll<T>(change: T) {
  const element = useRef<HTMLDivElement>(null);
  const pinned = useRef(true);
  useLayoutEffect(() => {
    const box = element.current;
    if (box && pinned.current) box.scrollTop = box.scrollHeight;
  }, [change]);
  const onScroll = useCallback(() => {
    const box = element.current;
    if (box) pinned.current = box.scrollHeight - box.scrollTop - box.clientHeight < PIN_DISTANCE;
  }, []);
  return { element, onScroll };
}
