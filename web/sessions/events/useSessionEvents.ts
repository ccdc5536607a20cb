// One live subscription to an agent session's event stream, folded into its transcript. It
// reconnects after a dropped connection from the last sequence it saw, starts over when the
// daemon can no longer replay from there, and stops with the stream's end reason.
import { useEffect, useRef, useState } from "react";
import { CONNECTION_CLOSED, streamSessionEvents, type SessionEvent } from "@/core/streams/sessionEvents";
import { emptyTranscript, isTranscriptEventKind, reduceSessionEvent, type Transcript } from "@/sessions/transcript";

export interface SessionEventsOptions {
  /** Subscribe at all (agent sessions only). */
  enabled: boolean;
  /** Ask for the compact replay when reading from the start. */
  compact: boolean;
  /** The session runs; a change restarts the subscription. */
  running: boolean;
}

export interface SessionEventsState {
  transcript: Transcript;
  /** Why the stream is over, or null while it may still deliver. */
  endReason: string | null;
}

export const RECONNECT_DELAY_MS = 1000;

function delay(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(finish, ms);
    function finish() {
      clearTimeout(timer);
      signal.removeEventListener("abort", finish);
      resolve();
    }
    signal.addEventListener("abort", finish);
  });
}

const utf8 = new TextDecoder("utf-8");

export function useSessionEvents(node: string, identifier: string, options: SessionEventsOptions): SessionEventsState {
  const { enabled, compact, running } = options;
  const [transcript, setTranscript] = useState<Transcript>(emptyTranscript);
  const [endReason, setEndReason] = useState<string | null>(null);
  // Kept across restarts of the same session, so a reconnect reads on after what was applied.
  const place = useRef({ key: "", sequence: 0 });

  useEffect(() => {
    if (!enabled) return;
    const key = `${node}/${identifier}`;
    if (place.current.key !== key) {
      place.current = { key, sequence: 0 };
      setTranscript(emptyTranscript);
    }
    setEndReason(null);
    const controller = new AbortController();
    const { signal } = controller;
    const position = place.current;

    const onEvent = (event: SessionEvent) => {
      if (signal.aborted || event.kind === "resync") return;
      // Every kind moves the position, even those the transcript ignores (terminal output).
      if (event.sequence > 0) position.sequence = Math.max(position.sequence, event.sequence);
      if (!isTranscriptEventKind(event.kind)) return;
      const text = utf8.decode(event.data);
      setTranscript((current) => reduceSessionEvent(current, event.kind, text, event.sequence));
    };

    void (async () => {
      while (!signal.aborted) {
        // The end text; none when the request threw.
        const end: { text: string | null } = { text: null };
        try {
          await streamSessionEvents(node, identifier, position.sequence, signal, onEvent, (text) => (end.text = text), compact);
        } catch {
          end.text = null;
        }
        if (signal.aborted) return;
        const { text } = end;
        if (text !== null && text.includes("replay window") && position.sequence > 0) {
          position.sequence = 0;
          setTranscript(emptyTranscript);
          continue;
        }
        if (text !== null && text !== CONNECTION_CLOSED) {
          setEndReason(text);
          return;
        }
        await delay(RECONNECT_DELAY_MS, signal);
      }
    })();
    return () => controller.abort();
  }, [node, identifier, enabled, compact, running]);

  return { transcript, endReason };
}
