// Guarded access to the page's local storage: an unreadable value counts as missing and a failed
// write is dropped, so a locked-down or full storage never breaks a screen. Every key the store
// keeps begins with "tesselyn.".

export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export const SESSION_GROUPING_KEY = "tesselyn.sessions.grouping";

/** The page's local storage, or null where reaching it already fails (sandboxed frames, Node). */
export function pageStorage(): KeyValueStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function readStored(storage: KeyValueStorage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(storage: KeyValueStorage | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // A full or refused storage only means the choice is not remembered.
  }
}
