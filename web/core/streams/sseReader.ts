// The reader of the daemon's server-sent events. It understands exactly the form the daemon
// writes: an optional "event: NAME" line, then one "data: JSON" line per event. Data is never
// joined across lines, and a broken event (bad JSON, a throwing handler) is lost without
// stopping the stream.

export type SseHandler = (name: string, value: unknown) => void;

export async function readServerSentEvents(body: ReadableStream<Uint8Array>, handler: SseHandler): Promise<void> {
  const reader = body.getReader();
  const decoder = new TextDecoder();
  let buffer = "";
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

  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      buffer += decoder.decode(value, { stream: true });
      let start = 0;
      for (let feed = buffer.indexOf("\n"); feed !== -1; feed = buffer.indexOf("\n", start)) {
        const end = feed > start && buffer.charCodeAt(feed - 1) === 13 ? feed - 1 : feed;
        handleLine(buffer.slice(start, end));
        start = feed + 1;
      }
      buffer = buffer.slice(start);
    }
    buffer += decoder.decode();
    if (buffer !== "") handleLine(buffer.endsWith("\r") ? buffer.slice(0, -1) : buffer);
  } finally {
    reader.releaseLock();
  }
}
