// The conversion's bookkeeping with workers the test answers by hand: how many run at once,
// which picture goes where, and when the page's own canvas takes over. The real drawing in
// workers is checked in the browser tests.
import { beforeEach, describe, expect, it } from "vitest";
import { inWorkers, limited, PICTURES_AT_ONCE, type PngAnswer, type PngJob, type WebpToPng } from "./webpToPng";

class FakeWorker {
  static made: FakeWorker[] = [];
  onmessage: ((message: MessageEvent<PngAnswer>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  jobs: { job: PngJob; transfer: Transferable[] }[] = [];
  terminated = false;
  constructor() {
    FakeWorker.made.push(this);
  }
  postMessage(job: PngJob, transfer: Transferable[]) {
    this.jobs.push({ job, transfer });
  }
  terminate() {
    this.terminated = true;
  }
  get lastJob() {
    return this.jobs.at(-1)!.job;
  }
  answer(reply: { png: Uint8Array } | { failure: "unsupported" | "failed" }) {
    const id = this.lastJob.id;
    const data = "png" in reply ? { id, png: reply.png.slice().buffer } : { id, ...reply };
    this.onmessage?.({ data } as MessageEvent<PngAnswer>);
  }
  /** Answers with the WebP's bytes reversed, which the test knows for a PNG. */
  convert() {
    this.answer({ png: new Uint8Array(this.lastJob.webp).reverse() });
  }
  fail() {
    this.onerror?.({ preventDefault: () => undefined } as ErrorEvent);
  }
}

const makeWorker = () => new FakeWorker() as unknown as Worker;
/** The page's own conversion in the test: the WebP's bytes and a marker byte. */
const pageSeen: number[][] = [];
const onPage: WebpToPng = async (webp) => {
  pageSeen.push([...webp]);
  if (webp[0] === 0) throw new Error("not a picture");
  return Uint8Array.from([...webp, 0xee]);
};
const picture = (n: number) => Uint8Array.from([n, n + 1, n + 2]);
/** Lets every promise that is ready run on. */
const settle = async () => {
  for (let turn = 0; turn < 20; turn += 1) await Promise.resolve();
};

beforeEach(() => {
  FakeWorker.made = [];
  pageSeen.length = 0;
});

describe("converting pictures in workers", () => {
  it("gives each worker one picture at a time, a few at once, and ends the workers when all are done", async () => {
    const convert = inWorkers(makeWorker, onPage, PICTURES_AT_ONCE);
    const inputs = Array.from({ length: PICTURES_AT_ONCE + 2 }, (_, n) => picture(10 * (n + 1)));
    const results = Promise.all(inputs.map((webp) => convert(webp)));
    await settle();
    expect(FakeWorker.made).toHaveLength(PICTURES_AT_ONCE);
    for (const [n, worker] of FakeWorker.made.entries()) {
      const { job, transfer } = worker.jobs[0]!;
      expect([...new Uint8Array(job.webp)]).toEqual([...inputs[n]!]);
      // The worker gets a copy to keep, not the page's bytes.
      expect(job.webp).not.toBe(inputs[n]!.buffer);
      expect(transfer).toEqual([job.webp]);
    }
    FakeWorker.made[2]!.convert();
    await settle();
    // The freed worker takes the next waiting picture; no other worker is made.
    expect(FakeWorker.made).toHaveLength(PICTURES_AT_ONCE);
    expect([...new Uint8Array(FakeWorker.made[2]!.lastJob.webp)]).toEqual([...inputs[PICTURES_AT_ONCE]!]);
    expect(FakeWorker.made.some((worker) => worker.terminated)).toBe(false);
    for (const worker of [0, 1, 3, 2]) FakeWorker.made[worker]!.convert();
    await settle();
    FakeWorker.made.find((worker) => worker.jobs.length === 2 && worker !== FakeWorker.made[2])!.convert();
    expect((await results).map((png) => [...png])).toEqual(inputs.map((webp) => [...webp].reverse()));
    expect(pageSeen).toEqual([]);
    expect(FakeWorker.made.every((worker) => worker.terminated)).toBe(true);
  });

  it("hands a picture to the page when a worker could not convert it, and the worker takes the next one", async () => {
    const convert = inWorkers(makeWorker, onPage, 1);
    const first = convert(picture(1));
    const second = convert(picture(5));
    FakeWorker.made[0]!.answer({ failure: "failed" });
    expect([...(await first)]).toEqual([1, 2, 3, 0xee]);
    expect([...new Uint8Array(FakeWorker.made[0]!.lastJob.webp)]).toEqual([5, 6, 7]);
    FakeWorker.made[0]!.convert();
    expect([...(await second)]).toEqual([7, 6, 5]);
    expect(FakeWorker.made).toHaveLength(1);
    expect(pageSeen).toEqual([[1, 2, 3]]);
  });

  it.each([
    ["says its engine cannot draw there", (worker: FakeWorker) => worker.answer({ failure: "unsupported" })],
    ["cannot load or dies", (worker: FakeWorker) => worker.fail()],
  ])("sends this picture and every later one to the page when a worker %s", async (_what, breakDown) => {
    const convert = inWorkers(makeWorker, onPage, 2);
    const first = convert(picture(1));
    const second = convert(picture(4));
    breakDown(FakeWorker.made[0]!);
    expect([...(await first)]).toEqual([1, 2, 3, 0xee]);
    // The other worker's picture still comes from it.
    FakeWorker.made[1]!.convert();
    expect([...(await second)]).toEqual([6, 5, 4]);
    expect([...(await convert(picture(7)))]).toEqual([7, 8, 9, 0xee]);
    expect(FakeWorker.made).toHaveLength(2);
    expect(FakeWorker.made.every((worker) => worker.terminated)).toBe(true);
  });

  it("converts on the page when no worker can be made", async () => {
    let tries = 0;
    const convert = inWorkers(() => {
      tries += 1;
      throw new Error("refused by the content policy");
    }, onPage, 2);
    expect([...(await convert(picture(1)))]).toEqual([1, 2, 3, 0xee]);
    expect([...(await convert(picture(2)))]).toEqual([2, 3, 4, 0xee]);
    expect(tries).toBe(1);
  });

  it("fails a picture that neither a worker nor the page can convert", async () => {
    const convert = inWorkers(makeWorker, onPage, 2);
    const unreadable = convert(Uint8Array.from([0, 1]));
    FakeWorker.made[0]!.answer({ failure: "failed" });
    await expect(unreadable).rejects.toThrow("not a picture");
  });

  it("runs at most so many page conversions at once, the others in their turn", async () => {
    const started: number[] = [];
    const ends: (() => void)[] = [];
    const held: WebpToPng = (webp) =>
      new Promise((resolve) => {
        started.push(webp[0]!);
        ends.push(() => resolve(webp));
      });
    const convert = limited(held, 2);
    const all = Promise.all([1, 2, 3, 4].map((n) => convert(picture(n))));
    await settle();
    expect(started).toEqual([1, 2]);
    ends[1]!();
    await settle();
    expect(started).toEqual([1, 2, 3]);
    ends[0]!();
    ends[2]!();
    await settle();
    expect(started).toEqual([1, 2, 3, 4]);
    ends[3]!();
    expect((await all).map((png) => png[0])).toEqual([1, 2, 3, 4]);
  });
});
