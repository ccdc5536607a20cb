// Forgets ended sessions one after the other; each failure becomes a note naming its device.
import { extractErrorText } from "@/core/display/errors";
import type { SessionRef } from "@/core/store/sessionsSlice";
import type { SessionEntry } from "./grouping";

export async function forgetEach(
  entries: readonly SessionEntry[],
  forget: (ref: SessionRef) => Promise<void>,
): Promise<string[]> {
  const notes: string[] = [];
  for (const entry of entries) {
    try {
      await forget({ node: entry.session.node, identifier: entry.session.identifier });
    } catch (error) {
      notes.push(`${entry.deviceName}: ${extractErrorText(error)}`);
    }
  }
  return notes;
}

export const clearTitle = (count: number) => `Clear ${count} ended ${count === 1 ? "session" : "sessions"}?`;
