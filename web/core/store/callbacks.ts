// Store actions report to their callers through callbacks; a callback that throws must not turn
// the action into one that throws.

import { errorMessageOr } from "@/core/display/errors";

export type Done = (error: string | null) => void;
export type OnError = (error: string) => void;

export function report<A extends unknown[]>(callback: ((...args: A) => void) | undefined, ...args: A): void {
  try {
    callback?.(...args);
  } catch {
    // The caller's own failure; the store's state is already settled.
  }
}

/** Runs a request whose failure is reported with the client's words or the fallback; true when it succeeded. */
export async function attempt(request: () => Promise<unknown>, fallback: string, onError?: OnError): Promise<boolean> {
  try {
    await request();
    return true;
  } catch (error) {
    report(onError, errorMessageOr(error, fallback));
    return false;
  }
}
