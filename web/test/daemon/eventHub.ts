// The multiplexed event stream's open connections: each gets a snapshot of the channels it
// asked for, then one delta per change of one of them.
import type { SseStream } from "./sse";
import type { DaemonState } from "./state";
import { noteChange } from "../changes";

interface Subscriber {
  stream: SseStream;
  /** Channels asked for; empty means every channel. */
  channels: Set<string>;
}

export interface EventHub {
  attach(stream: SseStream, channels: string[]): void;
  /** Sets a channel's payload and sends it as a delta to every subscriber of that channel. */
  publish(channel: string, payload: unknown): void;
  /** Writes text as it is to every open event stream (for malformed or stale events). */
  sendRaw(text: string): void;
  /** A new daemon run: a new boot identity, sequences from 1, every open stream broken. */
  restart(bootId: string): void;
  /** Breaks every open event stream without a clean end. */
  cutAll(): void;
  openCount(): number;
}

export function createEventHub(state: DaemonState): EventHub {
  const subscribers = new Set<Subscriber>();
  const live = () => {
    for (const s of subscribers) if (s.stream.closed) subscribers.delete(s);
    return subscribers;
  };
  const wants = (s: Subscriber, channel: string) => s.channels.size === 0 || s.channels.has(channel);

  return {
    attach(stream, channels) {
      const subscriber = { stream, channels: new Set(channels) };
      const snapshot: Record<string, unknown> = {};
      for (const [name, payload] of Object.entries(state.channels)) {
        if (wants(subscriber, name)) snapshot[name] = payload;
      }
      stream.event("snapshot", { bootId: state.bootId, sequence: state.sequence, channels: snapshot });
      subscribers.add(subscriber);
      noteChange();
    },
    publish(channel, payload) {
      state.channels[channel] = payload;
      state.sequence += 1;
      const delta = { bootId: state.bootId, sequence: state.sequence, channel, payload };
      for (const s of live()) if (wants(s, channel)) s.stream.event("delta", delta);
    },
    sendRaw(text) {
      for (const s of live()) s.stream.raw(text);
    },
    restart(bootId) {
      state.bootId = bootId;
      state.sequence = 1;
      for (const s of live()) s.stream.cut();
      subscribers.clear();
    },
    cutAll() {
      for (const s of live()) s.stream.cut();
      subscribers.clear();
    },
    openCount: () => live().size,
  };
}
