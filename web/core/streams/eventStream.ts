// The multiplexed event stream: one long-lived GET /api/events per subscription, a snapshot of
// the named channels and then one delta per change. Stale and repeated deltas are dropped by
// boot identity and sequence; a broken stream is retried with a growing wait; a daemon without
// the endpoint is reported once so that the caller can poll instead.
import { asNumber, asString } from "@/core/records/decode";
import { authorizedFetch } from "@/core/transport/authorizedFetch";
import { daemonBaseUrl } from "@/core/transport/daemon";
import { isJsonObject } from "@/core/transport/errors";
import { readServerSentEvents } from "./sseReader";

export interface EventHandlers {
  /** One channel's new whole state. */
  onChannel(channel: string, payload: unknown): void;
  /** True each time a connection is answered; false each time an attempt or a stream fails. */
  onReachability?(reachable: boolean): void;
  /** The daemon has no event stream; called at most once, and the subscription is over. */
  onUnsupported?(): void;
}

export interface EventSubscription {
  stop(): void;
}

const FIRST_DELAY_MS = 500;
const LONGEST_DELAY_MS = 5_000;
const UNSUPPORTED_STATUSES = new Set([400, 404, 405]);

type Attempt = "ended" | "unsupported";

/** A subscriber's failure must not end the subscription or escape as an unhandled rejection. */
function quietly(report: () => void) {
  try {
    report();
  } catch {
    // The subscriber's own fault; the stream goes on.
  }
}

export function subscribeEvents(channels: readonly string[], handlers: EventHandlers): EventSubscription {
  let stopped = false;
  let controller: AbortController | null = null;
  let delay = FIRST_DELAY_MS;
  let lastSequence = 0;
  let bootId = "";
  let wakeEarly: (() => void) | null = null;

  const applySnapshot = (value: unknown) => {
    const snapshot = isJsonObject(value) ? value : {};
    const boot = asString(snapshot.bootId);
    if (boot !== bootId) {
      bootId = boot;
      lastSequence = 0;
    }
    if (isJsonObject(snapshot.channels)) {
      for (const [channel, payload] of Object.entries(snapshot.channels)) {
        if (stopped) return;
        handlers.onChannel(channel, payload);
      }
    }
    lastSequence = asNumber(snapshot.sequence);
  };

  const applyDelta = (value: unknown) => {
    const delta = isJsonObject(value) ? value : {};
    const sequence = asNumber(delta.sequence);
    if (asString(delta.bootId) !== bootId || sequence <= lastSequence) return;
    lastSequence = sequence;
    handlers.onChannel(asString(delta.channel), delta.payload ?? null);
  };

  async function attempt(): Promise<Attempt> {
    controller = new AbortController();
    const query = channels.length > 0 ? `?channels=${channels.join(",")}` : "";
    const response = await authorizedFetch(`${daemonBaseUrl}/api/events${query}`, {
      method: "GET",
      signal: controller.signal,
    });
    if (UNSUPPORTED_STATUSES.has(response.status)) {
      void response.body?.cancel().catch(() => undefined);
      return "unsupported";
    }
    if (response.status !== 200 || !response.body) {
      void response.body?.cancel().catch(() => undefined);
      throw new Error(`the agent answered ${response.status}`);
    }
    if (stopped) return "ended";
    quietly(() => handlers.onReachability?.(true));
    delay = FIRST_DELAY_MS;
    await readServerSentEvents(response.body, (name, value) => {
      if (stopped) return;
      if (name === "snapshot") applySnapshot(value);
      else if (name === "delta") applyDelta(value);
    });
    return "ended";
  }

  const wait = (ms: number) =>
    new Promise<void>((resolve) => {
      const timer = setTimeout(resolve, ms);
      wakeEarly = () => {
        clearTimeout(timer);
        resolve();
      };
    });

  async function run() {
    while (!stopped) {
      let outcome: Attempt | "failed";
      try {
        outcome = await attempt();
      } catch {
        outcome = "failed";
      }
      if (stopped) return;
      if (outcome === "unsupported") {
        stopped = true;
        quietly(() => handlers.onUnsupported?.());
        return;
      }
      if (outcome === "failed") quietly(() => handlers.onReachability?.(false));
      if (stopped) return;
      await wait(delay);
      wakeEarly = null;
      delay = Math.min(delay * 2, LONGEST_DELAY_MS);
    }
  }

  void run();
  return {
    stop() {
      stopped = true;
      controller?.abort();
      wakeEarly?.();
    },
  };
}
