// A stand-in for the shell's injected global in Node tests: it records every call and answers
// from a table of handlers, so tests can see exactly what the page asked of the host.
import type { HostChannel, HostGlobal, InvokeOptions } from "../hostGlobal";

export interface RecordedCall {
  command: string;
  args: unknown;
  options: InvokeOptions | undefined;
}

export type Handler = (args: unknown, options: InvokeOptions | undefined) => unknown;

export interface FakeHost {
  global: HostGlobal;
  calls: RecordedCall[];
  channels: HostChannel[];
  handle(command: string, handler: Handler): void;
  commands(): string[];
}

export function createFakeHost(handlers: Record<string, Handler> = {}): FakeHost {
  const table = new Map(Object.entries(handlers));
  const calls: RecordedCall[] = [];
  const channels: HostChannel[] = [];
  let nextChannel = 1;

  async function invoke(command: string, args?: unknown, options?: InvokeOptions): Promise<unknown> {
    calls.push({ command, args, options });
    const handler = table.get(command);
    if (!handler) throw new Error(`Command ${command} not found`);
    return handler(args, options);
  }

  class Channel implements HostChannel {
    readonly id = nextChannel++;
    onmessage: (message: unknown) => void;
    constructor(onmessage?: (message: unknown) => void) {
      this.onmessage = onmessage ?? (() => undefined);
      channels.push(this);
    }
    close() {
      this.onmessage = () => undefined;
    }
  }

  class Resource {
    constructor(readonly rid: number) {}
    async close() {
      await invoke("plugin:resources|close", { rid: this.rid });
    }
  }

  return {
    global: Object.freeze({ invoke, Channel, Resource }),
    calls,
    channels,
    handle: (command, handler) => void table.set(command, handler),
    commands: () => calls.map((call) => call.command),
  };
}
