// A small persistent queue of problem reports: duplicates and floods are dropped, the queue
// survives reloads in local storage, and it is delivered oldest first whenever the daemon answers.
import type { DeliveryOutcome } from "@/core/records/reporting";
import { readStored, writeStored, type KeyValueStorage } from "@/core/store/storage";

export const PROBLEM_OUTBOX_KEY = "tesselyn.problemOutbox";
export const DUPLICATE_WINDOW_MS = 30_000;
export const RATE_WINDOW_MS = 60_000;
export const RATE_LIMIT = 10;
export const TEXT_LIMIT = 600;
export const LOCATION_LIMIT = 160;
export const QUEUE_LIMIT = 50;

export interface ProblemReport {
  text: string;
  location: string;
  appVersion: string;
}

export interface OutboxDeps {
  storage: KeyValueStorage | null;
  send: (report: ProblemReport) => Promise<DeliveryOutcome>;
  /** Milliseconds of the wall clock. */
  now: () => number;
}

export interface ProblemOutbox {
  report(text: string, location: string, appVersion: string): void;
  flush(): Promise<void>;
}

const isReport = (value: unknown): value is ProblemReport => {
  if (typeof value !== "object" || value === null) return false;
  const entry = value as Record<string, unknown>;
  return typeof entry.text === "string" && typeof entry.location === "string" && typeof entry.appVersion === "string";
};

export function readQueue(storage: KeyValueStorage | null): ProblemReport[] {
  const stored = readStored(storage, PROBLEM_OUTBOX_KEY);
  if (stored === null) return [];
  try {
    const value: unknown = JSON.parse(stored);
    return Array.isArray(value)
      ? value.filter(isReport).map(({ text, location, appVersion }) => ({ text, location, appVersion }))
      : [];
  } catch {
    return [];
  }
}

const writeQueue = (storage: KeyValueStorage | null, queue: ProblemReport[]) =>
  writeStored(storage, PROBLEM_OUTBOX_KEY, JSON.stringify(queue));

export function createProblemOutbox({ storage, send, now }: OutboxDeps): ProblemOutbox {
  const lastSeen = new Map<string, number>();
  let accepted: number[] = [];
  let running: Promise<void> | null = null;

  async function deliver(): Promise<void> {
    for (;;) {
      const queue = readQueue(storage);
      const first = queue[0];
      if (!first) return;
      let outcome: DeliveryOutcome;
      try {
        outcome = await send(first);
      } catch {
        outcome = "unreachable";
      }
      if (outcome === "unreachable") return;
      // Answered, even with an error status: a refused report is not retried and does not
      // hold up the reports behind it. Reports queued meanwhile are still in storage.
      writeQueue(storage, readQueue(storage).slice(1));
    }
  }

  function flush(): Promise<void> {
    if (running) return running;
    running = deliver().finally(() => {
      running = null;
    });
    return running;
  }

  function report(rawText: string, rawLocation: string, appVersion: string): void {
    try {
      const text = String(rawText).trim().slice(0, TEXT_LIMIT) || "(no message)";
      const location = String(rawLocation).trim().slice(0, LOCATION_LIMIT);
      const key = `${location}\n${text}`;
      const time = now();
      const seen = lastSeen.get(key);
      if (seen !== undefined && time - seen < DUPLICATE_WINDOW_MS) return;
      lastSeen.set(key, time);
      accepted = accepted.filter((at) => time - at < RATE_WINDOW_MS);
      if (accepted.length >= RATE_LIMIT) return;
      accepted.push(time);
      writeQueue(storage, [...readQueue(storage), { text, location, appVersion }].slice(-QUEUE_LIMIT));
      void flush();
    } catch {
      // Reporting a problem must never become one.
    }
  }

  return { report, flush };
}
