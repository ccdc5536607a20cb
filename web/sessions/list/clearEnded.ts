// Forgets ended sessions one after the other; each failure becomes a note naming its device.
import { extractErrorText } from "@/core/display/errors";
import type { SessionRef } from "@/core/store/sessions/sessionsTypes";
import type { SessionEntry } from "./grouping";

/** The entries that could not be forgotten, each with its note; the rest are gone for good. */
export interface ForgetFailures {
  failed: SessionEntry[];
  notes: string[];
}

export async function forgetEach(
  entries: readonly SessionEntry[],
  forget: (ref: SessionRef) => Promise<void>,
): Promise<ForgetFailures> {
  const failures: ForgetFailures = { failed: [], notes: [] };
  for (const entry of entries) {
    try {
      await forget({ node: entry.session.node, identifier: entry.session.identifier });
    } catch (error) {
      failures.failed.push(entry);
      failures.notes.push(`${entry.deviceName}: ${extractErrorText(error)}`);
    }
  }
  return failures;
}

export const clearTitle = (count: number) => `Clear ${count} ended ${count === 1 ? "session" : "sessions"}?`;
