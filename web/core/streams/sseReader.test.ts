import { describe, expect, it } from "vitest";
import { readServerSentEvents } from "./sseReader";
import { byteByByteStream, manualStream, streamOf, wholeStream } from "./testStreams";

async function eventsOf(stream: ReadableStream<Uint8Array>) {
  const events: [string, unknown][] = [];
  await readServerSentEvents(stream, (name, value) => events.push([name, value]));
  return events;
}

const cases: [string, string, [string, unknown][]][] = [
  ["a named event", 'event: snapshot\ndata: {"a":1}\n\n', [["snapshot", { a: 1 }]]],
  ["carriage returns are dropped", 'event: delta\r\ndata: {"b":"x"}\r\n\r\n', [["delta", { b: "x" }]]],
  ["a name applies to the next data line only", 'event: one\ndata: 1\ndata: 2\n', [["one", 1], ["", 2]]],
  ["no blank after the colon gives nothing", "event:x\ndata:1\ndata: 2\n", [["", 2]]],
  ["the last line without a line feed", 'data: {"end":true}', [["", { end: true }]]],
  ["the last line ending in a carriage return", "data: 5\r", [["", 5]]],
  ["bad JSON is lost and resets the name", "event: a\ndata: {nope\ndata: 3\n", [["", 3]]],
  ["comments, ids and retries are ignored", ": hi\nid: 4\nretry: 10\ndata: true\n", [["", true]]],
  ["multi-byte characters", 'data: "é€😀"\n', [["", "é€😀"]]],
  ["an empty stream", "", []],
  ["two events in a row", "data: 1\n\ndata: 2\n\n", [["", 1], ["", 2]]],
  ["an empty name line", "event: \ndata: 1\n", [["", 1]]],
  ["multi-byte characters in a name", 'event: é€😀\ndata: 1\n', [["é€😀", 1]]],
  ["a byte-order mark at the start is dropped", "\uFEFFevent: a\ndata: 1\n", [["a", 1]]],
  ["a byte-order mark after the start breaks its line", "data: 1\n\uFEFFdata: 2\n", [["", 1]]],
  ["a stream of only a byte-order mark", "\uFEFF", []],
  ["a lone carriage return inside a line is kept", "data: 1\r2\ndata: 3\n", [["", 3]]],
];

/** The text's bytes in two chunks, cut at every place in turn (before the first byte up to after the last). */
function cutsOf(text: string): [number, ReadableStream<Uint8Array>][] {
  const bytes = new TextEncoder().encode(text);
  return Array.from({ length: bytes.length + 1 }, (_, at) => [at, streamOf([bytes.subarray(0, at), bytes.subarray(at)])]);
}

describe("readServerSentEvents", () => {
  it.each(cases)("%s, whole", async (_name, text, expected) => {
    expect(await eventsOf(wholeStream(text))).toEqual(expected);
  });

  it.each(cases)("%s, one byte at a time", async (_name, text, expected) => {
    expect(await eventsOf(byteByByteStream(text))).toEqual(expected);
  });

  it.each(cases)("%s, in two chunks cut anywhere", async (_name, text, expected) => {
    for (const [at, stream] of cutsOf(text)) expect([at, await eventsOf(stream)]).toEqual([at, expected]);
  });

  it("bytes that are not UTF-8 become replacement characters in their own line only", async () => {
    const bytes = Uint8Array.of(...new TextEncoder().encode('data: "a'), 0xe2, 0x82, ...new TextEncoder().encode('b"\ndata: "€"\n'));
    for (let at = 0; at <= bytes.length; at++) {
      expect(await eventsOf(streamOf([bytes.subarray(0, at), bytes.subarray(at)]))).toEqual([["", "a\uFFFDb"], ["", "€"]]);
    }
  });

  it("goes on after a handler throws", async () => {
    const seen: unknown[] = [];
    await readServerSentEvents(wholeStream("data: 1\ndata: 2\ndata: 3\n"), (_n, value) => {
      seen.push(value);
      if (value === 1) throw new Error("handler broke");
    });
    expect(seen).toEqual([1, 2, 3]);
  });

  it("raises a failure of the stream itself", async () => {
    const feed = manualStream();
    const seen: unknown[] = [];
    const reading = readServerSentEvents(feed.stream, (_n, v) => {
      seen.push(v);
      feed.fail(new Error("connection reset"));
    });
    feed.push("data: 1\n");
    await expect(reading).rejects.toThrow("connection reset");
    expect(seen).toEqual([1]);
  });
});
