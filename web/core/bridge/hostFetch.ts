// The shell's native HTTP fetch, shaped like the browser's `fetch`. The page cannot reach the
// daemon with its own fetch (the daemon speaks no CORS), so inside the web view every daemon
// request comes through here. The body is streamed chunk by chunk, so endless event streams
// work, and an abort signal cancels the request or the body wherever it is.
import { invoke } from "./host";

interface SentResponse {
  status: number;
  statusText?: string;
  headers?: [string, string][];
  rid: number;
}

// Statuses whose responses carry no body by definition.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

function abortError(signal: AbortSignal | null | undefined): unknown {
  return signal?.reason ?? new DOMException("The operation was aborted.", "AbortError");
}

/** Lets the native side drop a body nobody will read; it may already be gone. */
function releaseBody(rid: number) {
  invoke("plugin:http|fetch_cancel_body", { rid }).catch(() => undefined);
}

/** Turns whatever the bridge delivered for a body chunk into bytes. */
export function chunkBytes(value: unknown): Uint8Array {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (Array.isArray(value)) return Uint8Array.from(value as number[]);
  return new Uint8Array(0);
}

// Every body answer of the host ends with one byte more: 1 when the body ended with the bytes
// before it (the host has then released the body), 0 when more may follow.
const BODY_ENDED = 1;
const BODY_GOES_ON = 0;

function bodyStream(rid: number, signal: AbortSignal | null | undefined): ReadableStream<Uint8Array> {
  let finished = false;
  const cancelBody = () => {
    if (finished) return;
    finished = true;
    releaseBody(rid);
  };
  return new ReadableStream<Uint8Array>({
    start(controller) {
      signal?.addEventListener(
        "abort",
        () => {
          if (finished) return;
          cancelBody();
          controller.error(abortError(signal));
        },
        { once: true },
      );
    },
    async pull(controller) {
      if (finished) return;
      let answer: Uint8Array;
      try {
        answer = chunkBytes(await invoke<unknown>("plugin:http|fetch_read_body", { rid }));
      } catch (failure) {
        if (finished) return;
        finished = true;
        controller.error(failure);
        return;
      }
      if (finished) return;
      const end = answer.byteLength > 0 ? answer[answer.byteLength - 1] : undefined;
      const chunk = answer.subarray(0, answer.byteLength - 1);
      // Bytes or the end: an answer with neither would leave the reader waiting for nothing.
      if (end !== BODY_ENDED && (end !== BODY_GOES_ON || chunk.byteLength === 0)) {
        cancelBody();
        controller.error(new TypeError("the host sent a body answer the page cannot read"));
        return;
      }
      if (chunk.byteLength > 0) controller.enqueue(chunk);
      if (end === BODY_ENDED) {
        finished = true;
        controller.close();
      }
    },
    cancel() {
      cancelBody();
    },
  });
}

/** A fetch that goes through the shell's HTTP plugin. */
export async function hostFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const request = new Request(input, init);
  const signal = init?.signal ?? request.signal;
  if (signal?.aborted) throw abortError(signal);

  const body = request.body ? new Uint8Array(await request.arrayBuffer()) : undefined;
  const headers: [string, string][] = [];
  request.headers.forEach((value, name) => headers.push([name, value]));
  if (signal?.aborted) throw abortError(signal);

  // The request body travels as raw bytes beside the JSON arguments.
  const rid = await invoke<number>(
    "plugin:http|fetch",
    { clientConfig: { method: request.method, url: request.url, headers } },
    body ? { body } : undefined,
  );

  const cancelRequest = () => {
    invoke("plugin:http|fetch_cancel", { rid }).catch(() => undefined);
  };
  if (signal?.aborted) {
    cancelRequest();
    throw abortError(signal);
  }
  signal?.addEventListener("abort", cancelRequest, { once: true });
  let sent: SentResponse;
  try {
    sent = await invoke<SentResponse>("plugin:http|fetch_send", { rid });
  } catch (failure) {
    throw signal?.aborted ? abortError(signal) : failure;
  } finally {
    signal?.removeEventListener("abort", cancelRequest);
  }
  if (signal?.aborted) {
    releaseBody(sent.rid);
    throw abortError(signal);
  }

  const status = sent.status;
  if (status < 200 || status > 599) {
    releaseBody(sent.rid);
    throw new TypeError(`the host answered with an unusable status ${status}`);
  }
  const nullBody = NULL_BODY_STATUSES.has(status) || request.method === "HEAD";
  if (nullBody) releaseBody(sent.rid);
  return new Response(nullBody ? null : bodyStream(sent.rid, signal), {
    status,
    statusText: sent.statusText ?? "",
    headers: sent.headers ?? [],
  });
}
