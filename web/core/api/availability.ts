// Lists that newer daemons add may be missing on an older one. A loader reports where such a
// list stands, so that screens can say "update the daemon" rather than "it failed".

import { MissingEndpointError } from "@/core/transport/errors";

export type Availability = "loading" | "ready" | "missing" | "failed";

/** "missing" for a daemon that has no such endpoint yet (404 without a JSON body), else "failed". */
export function failureAvailability(error: unknown): "missing" | "failed" {
  return error instanceof MissingEndpointError ? "missing" : "failed";
}

export type Loaded<T> =
  | { availability: "ready"; value: T }
  | { availability: "missing" | "failed"; error: string };

/** Runs a loader and never throws: the outcome carries the value or the failure's text. */
export async function loadAvailable<T>(load: () => Promise<T>): Promise<Loaded<T>> {
  try {
    return { availability: "ready", value: await load() };
  } catch (error) {
    return { availability: failureAvailability(error), error: error instanceof Error ? error.message : String(error) };
  }
}
