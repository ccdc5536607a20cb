// The application's web view, simulated in Chromium: an injected global in the shape the shell
// injects, which records every call and performs HTTP plugin calls with the browser's own fetch,
// sent to the stand-in daemon's port. The page's own fetch is disabled, so a request that
// bypasses the host fails loudly.

export interface SimulatedHostConfig {
  daemonUrl: string;
  token: string | null;
  version: string;
}

export interface HostCall {
  cmd: string;
  args: unknown;
}

/** Runs inside the page before its scripts; must not refer to anything outside itself. */
export function simulateHost(config: SimulatedHostConfig): void {
  const calls: HostCall[] = [];
  const transfers = new Map<
    number,
    {
      controller: AbortController;
      pending: Promise<Response>;
      reader?: ReadableStreamDefaultReader<Uint8Array>;
      length?: number;
      received: number;
    }
  >();
  let nextRid = 1;
  let nextChannel = 1;
  const realFetch = window.fetch.bind(window);
  const daemonBase = "http://127.0.0.1:36121";
  const rewrite = (url: string) => (url.startsWith(daemonBase + "/") ? config.daemonUrl + url.slice(daemonBase.length) : url);
  window.fetch = () => Promise.reject(new TypeError("the page's own fetch is not used inside the web view"));

  class Channel {
    id = nextChannel++;
    onmessage: (message: unknown) => void;
    constructor(onmessage?: (message: unknown) => void) {
      this.onmessage = onmessage ?? (() => undefined);
    }
    close() {}
    toJSON() {
      return `__CHANNEL__:${this.id}`;
    }
  }
  class Resource {
    constructor(readonly rid: number) {}
    close() {
      return invoke("plugin:resources|close", { rid: this.rid });
    }
  }

  async function invoke(cmd: string, args: Record<string, unknown> = {}, options: { body?: Uint8Array<ArrayBuffer> } = {}) {
    calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
    const rid = args.rid as number;
    switch (cmd) {
      case "agent_control_token":
        return config.token;
      case "plugin:app|version":
        return config.version;
      case "plugin:resources|close":
        return null;
      case "plugin:http|fetch": {
        const c = args.clientConfig as { method: string; url: string; headers: [string, string][] };
        const controller = new AbortController();
        const id = nextRid++;
        const pending = realFetch(rewrite(c.url), {
          method: c.method,
          headers: c.headers,
          body: options.body,
          signal: controller.signal,
        });
        pending.catch(() => undefined);
        transfers.set(id, { controller, pending, received: 0 });
        return id;
      }
      case "plugin:http|fetch_send": {
        const transfer = transfers.get(rid)!;
        const response = await transfer.pending;
        transfer.reader = response.body?.getReader();
        const length = response.headers.get("content-length");
        if (length !== null && !response.headers.has("content-encoding")) transfer.length = Number(length);
        const headers: [string, string][] = [];
        response.headers.forEach((value, name) => headers.push([name, value]));
        return { status: response.status, statusText: response.statusText, headers, url: response.url, rid };
      }
      case "plugin:http|fetch_read_body": {
        // As the native plugin: the bytes and one byte more, 1 when the body ended with them,
        // known here when the stated length has come.
        const transfer = transfers.get(rid);
        if (!transfer?.reader) throw new Error(`no HTTP request with id ${rid}`);
        const { done, value } = await transfer.reader.read();
        const bytes = done ? new Uint8Array(0) : value;
        transfer.received += bytes.byteLength;
        const ended = done || (transfer.length !== undefined && transfer.received >= transfer.length);
        if (ended) transfers.delete(rid);
        const answer = new Uint8Array(bytes.byteLength + 1);
        answer.set(bytes);
        answer[bytes.byteLength] = ended ? 1 : 0;
        return answer;
      }
      case "plugin:http|fetch_cancel":
      case "plugin:http|fetch_cancel_body":
        transfers.get(rid)?.controller.abort();
        transfers.delete(rid);
        return null;
      default:
        throw new Error(`Command ${cmd} not found`);
    }
  }

  Object.defineProperty(window, "__TESSELYN_HOST__", { value: Object.freeze({ invoke, Channel, Resource }) });
  Object.defineProperty(window, "__hostCalls", { value: calls });
}
