// Writing server-sent events in the one form the page's reader understands: an optional
// "event: " line, then one "data: " line of JSON, then a blank line.
import type { ServerResponse } from "node:http";
import { noteChange } from "../changes";

export interface SseStream {
  event(name: string, value: unknown): void;
  data(value: unknown): void;
  raw(text: string): void;
  /** Ends the stream cleanly. */
  end(): void;
  /** Breaks the connection without ending the body, as a crashed daemon would. */
  cut(): void;
  readonly closed: boolean;
}

export function openSse(response: ServerResponse, headers: Record<string, string> = {}): SseStream {
  response.writeHead(200, {
    ...headers,
    "Content-Type": "text/event-stream",
    "Cache-Control": "no-cache",
    Connection: "keep-alive",
  });
  response.flushHeaders();
  let closed = false;
  response.on("close", () => {
    closed = true;
    noteChange();
  });
  const write = (chunk: string) => {
    if (!closed) response.write(chunk);
  };
  return {
    event: (name, value) => write(`event: ${name}\ndata: ${JSON.stringify(value)}\n\n`),
    data: (value) => write(`data: ${JSON.stringify(value)}\n\n`),
    raw: write,
    end: () => {
      if (!closed) response.end();
      closed = true;
    },
    cut: () => {
      closed = true;
      response.socket?.destroy();
    },
    get closed() {
      return closed;
    },
  };
}
