// Per-session event streams: the stored history of each session, replayed from a sequence,
// then live events as tests append them.
import type { SseStream } from "./sse";
import type { DaemonState, SessionFixture } from "./state";

export interface SessionHub {
  /** Creates the session when it does not exist yet. */
  ensure(node: string, id: string): SessionFixture;
  /** Stores one event (data as text or bytes) and sends it to open streams; its sequence. */
  append(node: string, id: string, kind: string, data?: string | Uint8Array): number;
  /** Ends the session's streams with this reason (an end event, then a clean close). */
  end(node: string, id: string, reason: unknown): void;
  /** Breaks the session's open streams without an end event. */
  cut(node: string, id: string): void;
  /** Forgets every event up to this sequence, so that older positions are outside the replay window. */
  forget(node: string, id: string, through: number): void;
  attach(node: string, id: string, stream: SseStream, from: number): void;
  openCount(node: string, id: string): number;
}

const keyOf = (node: string, id: string) => `${node}/${id}`;
const toBase64 = (data: string | Uint8Array) =>
  Buffer.from(typeof data === "string" ? new TextEncoder().encode(data) : data).toString("base64");

export function createSessionHub(state: DaemonState): SessionHub {
  const open = new Map<string, Set<SseStream>>();
  const streamsOf = (key: string) => {
    const set = open.get(key) ?? new Set<SseStream>();
    open.set(key, set);
    for (const s of set) if (s.closed) set.delete(s);
    return set;
  };
  const ensure = (node: string, id: string) => {
    const key = keyOf(node, id);
    let session = state.sessions.get(key);
    if (!session) {
      session = { events: [], ended: null, forgottenThrough: 0 };
      state.sessions.set(key, session);
    }
    return session;
  };

  return {
    ensure,
    append(node, id, kind, data = "") {
      const session = ensure(node, id);
      const sequence = (session.events.at(-1)?.sequence ?? session.forgottenThrough) + 1;
      const event = { sequence, kind, data: toBase64(data) };
      session.events.push(event);
      for (const s of streamsOf(keyOf(node, id))) s.data(event);
      return sequence;
    },
    end(node, id, reason) {
      const session = ensure(node, id);
      session.ended = typeof reason === "string" ? reason : "";
      for (const s of streamsOf(keyOf(node, id))) {
        s.event("end", { reason });
        s.end();
      }
    },
    cut(node, id) {
      for (const s of streamsOf(keyOf(node, id))) s.cut();
    },
    forget(node, id, through) {
      const session = ensure(node, id);
      session.forgottenThrough = through;
      session.events = session.events.filter((e) => e.sequence > through);
    },
    attach(node, id, stream, from) {
      const session = ensure(node, id);
      if (from > 0 && from < session.forgottenThrough) {
        stream.event("end", { reason: `events after ${from} are outside the replay window` });
        stream.end();
        return;
      }
      for (const event of session.events) if (event.sequence > from) stream.data(event);
      if (session.ended !== null) {
        stream.event("end", { reason: session.ended });
        stream.end();
        return;
      }
      streamsOf(keyOf(node, id)).add(stream);
    },
    openCount: (node, id) => streamsOf(keyOf(node, id)).size,
  };
}
