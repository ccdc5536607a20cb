// The per-session event stream: a session's events from a sequence on (replayed, then live),
// and the text that tells a finished session from a broken connection.
import { segments } from "@/core/api/request";
import { asNumber, asString } from "@/core/records/decode";
import { base64ToBytes, bytesToBase64 } from "@/core/host/base64";
import { authorizedFetch } from "@/core/transport/authorizedFetch";
import { daemonBaseUrl } from "@/core/transport/daemon";
import { bodyErrorOr, isJsonObject, parseJsonOrNull } from "@/core/transport/errors";
import { readServerSentEvents } from "./sseReader";

export interface SessionEvent {
  sequence: number;
  kind: string;
  data: Uint8Array;
}

/** The end text of a stream that closed without an end event; callers reconnect on it. */
export const CONNECTION_CLOSED = "the connection to this device's Tesselyn closed";

/** Standard base64 to bytes; text that is not base64 throws. */
export const sessionDataFromBase64 = base64ToBytes;

export const sessionDataToBase64 = bytesToBase64;

/** Throws on data that is not base64, which drops the event. */
function decodeSessionEvent(value: unknown): SessionEvent {
  const o = isJsonObject(value) ? value : {};
  return { sequence: asNumber(o.sequence), kind: asString(o.kind), data: sessionDataFromBase64(asString(o.data)) };
}

/**
 * Streams a session's events after `from` until the stream is over. A refusal or the end of
 * the stream reaches `onEnd` as a text; a broken connection or the caller's abort is raised.
 */
export async function streamSessionEvents(
  node: string,
  sessionId: string,
  from: number,
  signal: AbortSignal,
  onEvent: (event: SessionEvent) => void,
  onEnd: (text: string) => void,
  compact = false,
): Promise<void> {
  const query = `?from=${from}${from === 0 && compact ? "&compact=1" : ""}`;
  const path = `${segments("/api/sessions", node, sessionId)}/events${query}`;
  const response = await authorizedFetch(daemonBaseUrl + path, { method: "GET", signal });
  if (response.status < 200 || response.status > 299 || !response.body) {
    const text = await response.text().catch(() => "");
    onEnd(bodyErrorOr(parseJsonOrNull(text), `the daemon answered ${response.status}`));
    return;
  }
  let ended = false;
  await readServerSentEvents(response.body, (name, value) => {
    if (name === "end") {
      ended = true;
      const reason = isJsonObject(value) ? value.reason : undefined;
      onEnd(typeof reason === "string" ? reason : "the session ended");
      return;
    }
    onEvent(decodeSessionEvent(value));
  });
  if (!ended && !signal.aborted) onEnd(CONNECTION_CLOSED);
}
