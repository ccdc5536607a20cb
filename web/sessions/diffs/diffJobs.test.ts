import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Hunk } from "@/sessions/transcript";
import { createDiffRunner, type DiffJob, type DiffResult } from "./diffJobs";

/** A worker the test answers by hand. */
class FakeWorker {
  static made: FakeWorker[] = [];
  onmessage: ((event: MessageEvent<DiffResult>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  posted: DiffJob[] = [];
  terminated = false;
  constructor() {
    FakeWorker.made.push(this);
  }
  postMessage(job: DiffJob) {
    this.posted.push(job);
  }
  terminate() {
    this.terminated = true;
  }
  answer(hunks: Hunk[] | null) {
    const job = this.posted.at(-1)!;
    this.onmessage?.({ data: { id: job.id, hunks } } as MessageEvent<DiffResult>);
  }
  fail() {
    this.onerror?.({ preventDefault: () => undefined } as ErrorEvent);
  }
}

const makeWorker = () => new FakeWorker() as unknown as Worker;
const texts = (oldText: string | null, newText: string) => ({ oldText, newText });
const hunks: Hunk[] = [{ oldStart: 1, oldLines: 1, newStart: 1, newLines: 1, lines: [{ marker: "+", text: "b" }] }];

beforeEach(() => {
  FakeWorker.made = [];
});
afterEach(() => vi.useRealTimers());

describe("diffs off the page's thread", () => {
  it("sends one job at a time with the worker's time-out, works each change out once", () => {
    const runner = createDiffRunner(makeWorker);
    const first = texts("a", "b");
    const second = texts("c", "d");
    const seen: unknown[] = [];
    runner.request(first, (result) => seen.push(["first", result]));
    runner.request(first, (result) => seen.push(["again", result]));
    runner.request(second, (result) => seen.push(["second", result]));
    const worker = FakeWorker.made[0]!;
    expect(worker.posted).toEqual([{ id: 1, oldText: "a", newText: "b", timeoutMs: 10_000 }]);
    worker.answer(hunks);
    expect(worker.posted.map((job) => job.newText)).toEqual(["b", "d"]);
    worker.answer(null);
    expect(seen).toEqual([["first", hunks], ["again", hunks], ["second", null]]);
    expect(runner.known(first)).toBe(hunks);
    const late: unknown[] = [];
    runner.request(first, (result) => late.push(result));
    expect(late).toEqual([hunks]);
    expect(worker.posted).toHaveLength(2);
  });

  it("takes the smallest waiting change next, whatever the order it was asked in", () => {
    const runner = createDiffRunner(makeWorker);
    const large = "x".repeat(5_000);
    runner.request(texts(large, `${large}y`), () => undefined);
    runner.request(texts(large, `${large}z`), () => undefined);
    runner.request(texts("a", "bb"), () => undefined);
    runner.request(texts(null, "c"), () => undefined);
    const worker = FakeWorker.made[0]!;
    // The first was already on its way; the rest go smallest first.
    for (let answered = 0; answered < 3; answered += 1) worker.answer(null);
    expect(worker.posted.map((job) => job.newText.slice(-2))).toEqual(["xy", "c", "bb", "xz"]);
  });

  it("a change whose views all went is dropped; the busy worker is replaced", () => {
    const runner = createDiffRunner(makeWorker);
    const cancelRunning = runner.request(texts("a", "b"), () => undefined);
    const cancelQueued = runner.request(texts("c", "d"), () => undefined);
    const kept: unknown[] = [];
    runner.request(texts("e", "f"), (result) => kept.push(result));
    cancelQueued();
    cancelRunning();
    expect(FakeWorker.made[0]!.terminated).toBe(true);
    const fresh = FakeWorker.made[1]!;
    expect(fresh.posted.map((job) => job.newText)).toEqual(["f"]);
    fresh.answer(hunks);
    expect(kept).toEqual([hunks]);
  });

  it("where the worker cannot load, the page's thread works the diff out with its short time-out", async () => {
    vi.useFakeTimers();
    const runner = createDiffRunner(makeWorker, 1);
    const seen: (Hunk[] | null)[] = [];
    runner.request(texts("a\nb\n", "a\nc\n"), (result) => seen.push(result));
    FakeWorker.made[0]!.fail();
    await vi.advanceTimersByTimeAsync(0);
    expect(seen).toHaveLength(1);
    expect(seen[0]![0]!.lines.map((line) => line.marker + line.text)).toEqual([" a", "-b", "+c"]);
  });

  it("a rewrite that takes longer than the time-out has no diff, so the view shows the new text", async () => {
    const runner = createDiffRunner(null, 1);
    const lines = (tag: string) => Array.from({ length: 6000 }, (_, i) => `${tag} line ${i} ${(i * 7919) % 6007}`).join("\n");
    const result = await new Promise((resolve) => runner.request(texts(lines("old"), lines("new")), resolve));
    expect(result).toBeNull();
  });
});
