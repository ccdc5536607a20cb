// One track at a time for the whole page: starting a track stops the one that plays, and every
// view can ask which key (the track's name or address) is playing now.
import { useEffect, useSyncExternalStore } from "react";

let current: { key: string; element: HTMLAudioElement } | null = null;
const listeners = new Set<() => void>();

function setCurrent(next: typeof current) {
  current = next;
  for (const listener of listeners) listener();
}

export function stopAudio(): void {
  if (current) {
    try {
      current.element.pause();
    } catch {
      // A track that cannot pause is silent anyway.
    }
  }
  setCurrent(null);
}

export function playAudio(key: string, url: string): void {
  stopAudio();
  const element = new Audio(url);
  const entry = { key, element };
  const ended = () => {
    if (current === entry) setCurrent(null);
  };
  element.addEventListener("ended", ended);
  setCurrent(entry);
  element.play().catch(ended);
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The key of the track that plays, or null. */
export function useCurrentAudio(): string | null {
  return useSyncExternalStore(subscribe, () => current?.key ?? null);
}

/** Stops the page's track when the calling screen goes away. */
export function useAudioStopsOnLeave(): void {
  useEffect(() => stopAudio, []);
}
