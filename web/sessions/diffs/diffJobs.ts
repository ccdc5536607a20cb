// File diffs off the page's thread. Jobs go one at a time to a module worker built from the
// page's own assets, the smallest waiting change first, so that a short diff never waits behind
// long ones; each change is worked out once, and a job whose views all went is dropped
// (the worker is replaced when it was busy with it). Where no worker starts, the page's thread
// works them out with a short time-out instead.
import { diffHunks, type Hunk } from "@/sessions/transcript";

export interface DiffJob {
  id: number;
  oldText: string | null;
  newText: string;
  timeoutMs: number;
}

export interface DiffResult {
  id: number;
  hunks: Hunk[] | null;
}

/** The two texts of a change, held in the page. */
export interface DiffTexts {
  readonly oldText: string | null;
  readonly newText: string;
}

export const WORKER_TIMEOUT_MS = 10_000;
export const PAGE_TIMEOUT_MS = 250;

type Listener = (hunks: Hunk[] | null) => void;

interface Pending {
  id: number;
  /** The characters of both texts, which is what a diff's time grows with. */
  size: number;
  texts: DiffTexts;
  listeners: Set<Listener>;
}

export interface DiffRunner {
  /** Works out the change's hunks, or answers at once when it already was; returns a cancel. */
  request(texts: DiffTexts, listener: Listener): () => void;
  /** The hunks already worked out for this change (null: no diff), or undefined. */
  known(texts: DiffTexts): Hunk[] | null | undefined;
}

export type WorkerFactory = () => Worker;

const defaultWorker: WorkerFactory = () => new Worker(new URL("./diffWorker.ts", import.meta.url), { type: "module", name: "diffs" });

export function createDiffRunner(makeWorker: WorkerFactory | null, pageTimeoutMs = PAGE_TIMEOUT_MS): DiffRunner {
  const results = new WeakMap<DiffTexts, Hunk[] | null>();
  const pending = new Map<DiffTexts, Pending>();
  const queue: Pending[] = [];
  let nextId = 1;
  let worker: Worker | null = null;
  let running: Pending | null = null;
  let workerBroken = makeWorker === null;
  let pageScheduled = false;

  function finish(job: Pending, hunks: Hunk[] | null) {
    results.set(job.texts, hunks);
    pending.delete(job.texts);
    for (const listener of job.listeners) listener(hunks);
  }

  function startWorker(): Worker | null {
    if (workerBroken || makeWorker === null) return null;
    try {
      const fresh = makeWorker();
      fresh.onmessage = (message: MessageEvent<DiffResult>) => {
        const job = running;
        if (!job || job.id !== message.data.id) return;
        running = null;
        finish(job, message.data.hunks);
        pump();
      };
      fresh.onerror = (event) => {
        event.preventDefault?.();
        // A worker that cannot load (or dies) hands its work to the page's thread.
        workerBroken = true;
        fresh.terminate();
        worker = null;
        if (running) queue.unshift(running);
        running = null;
        pump();
      };
      return fresh;
    } catch {
      workerBroken = true;
      return null;
    }
  }

  // The smallest waiting change: the one that keeps the fewest others waiting.
  function takeSmallest(): Pending | undefined {
    let best = -1;
    for (let index = 0; index < queue.length; index += 1) {
      if (best < 0 || queue[index]!.size < queue[best]!.size) best = index;
    }
    return best < 0 ? undefined : queue.splice(best, 1)[0];
  }

  function pump() {
    if (running || queue.length === 0) return;
    if (!workerBroken && worker === null) worker = startWorker();
    if (worker !== null) {
      const job = takeSmallest()!;
      running = job;
      const message: DiffJob = { id: job.id, oldText: job.texts.oldText, newText: job.texts.newText, timeoutMs: WORKER_TIMEOUT_MS };
      worker.postMessage(message);
      return;
    }
    if (pageScheduled) return;
    pageScheduled = true;
    // One job per task, so the page can draw in between.
    setTimeout(() => {
      pageScheduled = false;
      const job = takeSmallest();
      if (job) finish(job, safeDiff(job.texts, pageTimeoutMs));
      pump();
    }, 0);
  }

  function cancel(job: Pending, listener: Listener) {
    job.listeners.delete(listener);
    if (job.listeners.size > 0) return;
    pending.delete(job.texts);
    const queued = queue.indexOf(job);
    if (queued >= 0) queue.splice(queued, 1);
    if (running === job) {
      // The worker is busy with a diff nobody waits for: replace it.
      worker?.terminate();
      worker = null;
      running = null;
      pump();
    }
  }

  return {
    known: (texts) => results.get(texts),
    request(texts, listener) {
      if (results.has(texts)) {
        listener(results.get(texts)!);
        return () => undefined;
      }
      let job = pending.get(texts);
      if (!job) {
        job = { id: nextId++, size: (texts.oldText?.length ?? 0) + texts.newText.length, texts, listeners: new Set() };
        pending.set(texts, job);
        queue.push(job);
      }
      job.listeners.add(listener);
      const held = job;
      pump();
      return () => cancel(held, listener);
    },
  };
}

function safeDiff(texts: DiffTexts, timeoutMs: number): Hunk[] | null {
  try {
    return diffHunks(texts, timeoutMs);
  } catch {
    return null;
  }
}

let shared: DiffRunner | null = null;

/** The page's one runner; the page's thread serves where workers do not exist. */
export function diffRunner(): DiffRunner {
  shared ??= createDiffRunner(typeof Worker === "function" ? defaultWorker : null);
  return shared;
}
