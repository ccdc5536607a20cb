// The reader of the daemon's server-sent events. It understands exactly the form the daemon
// writes: an optional "event: NAME" line, then one "data: JSON" line per event. Data is never
// joined across lines, and a broken event (bad JSON, a throwing handler) is lost without
// stopping the stream.

export type SseHandler = (name: string, value: unknown) => void;

export async function readServerSentEvents(body: ReadableStream<Uint8Array>, handler: SseHandler): Promise<void> {
  const reader = body.getReader();
  const decoder = new TextDecoder();
  let pendingName = "";

  const handleLine = (line: string) => {
    if (line.startsWith("event: ")) {
      pendingName = line.slice(7);
      return;
    }
    if (!line.startsWith("data: ")) return;
    const name = pendingName;
    pendingName = "";
    let value: unknown;
    try {
      value = JSON.parse(line.slice(6));
    } catch {
      return;
    }
    try {
      handler(name, value);
    } catch {
      // A failing handler loses this one event; the stream goes on.
    }
  };

  // A long line (a snapshot of thousands of sessions) arrives in many chunks: its pieces are kept
  // apart and joined once, so each chunk is searched once rather than the whole line each time.
  let pieces: string[] = [];
  const lineFrom = (text: string, start: number, end: number) => {
    let line: string;
    if (pieces.length === 0) line = text.slice(start, end);
    else {
      // One join copies the line once; adding the last piece after it would copy it again.
      pieces.push(text.slice(start, end));
      line = pieces.join("");
      pieces = [];
    }
    return line.endsWith("\r") ? line.slice(0, -1) : line;
  };
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      const text = decoder.decode(value, { stream: true });
      let start = 0;
      for (let feed = text.indexOf("\n"); feed !== -1; feed = text.indexOf("\n", start)) {
        handleLine(lineFrom(text, start, feed));
        start = feed + 1;
      }
      if (start < text.length) pieces.push(text.slice(start));
    }
    const rest = decoder.decode();
    if (rest !== "" || pieces.length > 0) handleLine(lineFrom(rest, 0, rest.length));
  } finally {
    reader.releaseLock();
  }
}
