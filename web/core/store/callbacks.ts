// Store actions report to their callers through callbacks; a callback that throws must not turn
// the action into one that throws.

export type Done = (error: string | null) => void;
export type OnError = (error: string) => void;

export function report<A extends unknown[]>(callback: ((...args: A) => void) | undefined, ...args: A): void {
  try {
    callback?.(...args);
  } catch {
    // The caller's own failure; the store's state is already settled.
  }
}
