// Transcripts built from daemon events, and the view mounted with a device's abilities, for
// the component tests of the session view.
import { emptyTranscript, reduceSessionEvent, type Transcript } from "@/sessions/transcript";
import type { SessionAbilities } from "@/core/records/sessions";
import { noAbilities } from "./TranscriptContext";

export type TestEvent = readonly [kind: string, payload: unknown];

export const update = (payload: Record<string, unknown>): TestEvent => ["agent-update", { type: "update", update: payload }];
export const facts = (payload: Record<string, unknown>): TestEvent => ["agent-update", { type: "session", ...payload }];

export function fold(events: readonly TestEvent[], from: Transcript = emptyTranscript): Transcript {
  let transcript = from;
  for (const [kind, payload] of events) {
    transcript = reduceSessionEvent(transcript, kind, typeof payload === "string" ? payload : JSON.stringify(payload), transcript.sequence + 1);
  }
  return transcript;
}

export const allAbilities: SessionAbilities = Object.fromEntries(Object.keys(noAbilities).map((key) => [key, true])) as unknown as SessionAbilities;
