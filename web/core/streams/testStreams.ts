// Byte streams for the stream tests: whole, cut into single bytes, or fed by hand.

export function streamOf(chunks: Uint8Array[]): ReadableStream<Uint8Array> {
  let index = 0;
  return new ReadableStream({
    pull(controller) {
      if (index < chunks.length) controller.enqueue(chunks[index++]!);
      else controller.close();
    },
  });
}

export const wholeStream = (text: string) => streamOf([new TextEncoder().encode(text)]);

/** The text's UTF-8 bytes, one chunk per byte, so every split point is exercised. */
export const byteByByteStream = (text: string) =>
  streamOf(Array.from(new TextEncoder().encode(text), (byte) => Uint8Array.of(byte)));

/** A stream the test writes to and ends (or breaks) itself. */
export function manualStream() {
  let controller!: ReadableStreamDefaultController<Uint8Array>;
  const stream = new ReadableStream<Uint8Array>({ start: (c) => void (controller = c) });
  return {
    stream,
    push: (text: string) => controller.enqueue(new TextEncoder().encode(text)),
    end: () => controller.close(),
    fail: (reason: unknown) => controller.error(reason),
  };
}
