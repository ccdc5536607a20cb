// Usage events queued in memory and sent to the daemon in batches, one batch at a time.
import type { AnalyticsEvent } from "@/core/api/reporting";
import type { DeliveryOutcome } from "@/core/records/reporting";

export const ANALYTICS_QUEUE_LIMIT = 50;

export interface AnalyticsQueue {
  track(name: string, properties?: Record<string, unknown>): void;
  flush(): Promise<void>;
  pending(): readonly AnalyticsEvent[];
}

export function createAnalyticsQueue(send: (events: readonly AnalyticsEvent[]) => Promise<DeliveryOutcome>): AnalyticsQueue {
  let waiting: AnalyticsEvent[] = [];
  let running: Promise<void> | null = null;

  async function deliver(): Promise<void> {
    // Events tracked in the same turn as the one that started the flush travel in its batch.
    await Promise.resolve();
    while (waiting.length > 0) {
      const batch = waiting.slice();
      let outcome: DeliveryOutcome;
      try {
        outcome = await send(batch);
      } catch {
        outcome = "unreachable";
      }
      if (outcome === "unreachable") return;
      // Answered, also with an error status: the batch is done. Events tracked meanwhile stay,
      // unless the queue limit already pushed some of the batch out.
      const stillWaiting = batch.filter((event) => waiting.includes(event)).length;
      waiting = waiting.slice(stillWaiting);
    }
  }

  function flush(): Promise<void> {
    if (running) return running;
    running = deliver().finally(() => {
      running = null;
    });
    return running;
  }

  return {
    track(name, properties) {
      waiting = [...waiting, properties ? { name, properties } : { name }].slice(-ANALYTICS_QUEUE_LIMIT);
      void flush();
    },
    flush,
    pending: () => waiting,
  };
}
