import { describe, expect, it } from "vitest";
import { readServerSentEvents } from "./sseReader";
import { byteByByteStream, manualStream, wholeStream } from "./testStreams";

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
];

describe("readServerSentEvents", () => {
  it.each(cases)("%s, whole", async (_name, text, expected) => {
    expect(await eventsOf(wholeStream(text))).toEqual(expected);
  });

  it.each(cases)("%s, one byte at a time", async (_name, text, expected) => {
    expect(await eventsOf(byteByByteStream(text))).toEqual(expected);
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
