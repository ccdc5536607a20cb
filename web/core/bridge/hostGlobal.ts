// What the native host offers the page, whichever way it is carried: the global the Linux host
// injects and the transport made over the Windows web view's channel both have this shape.

/** Extra options of a call: raw bytes for the few commands that take them. */
export interface InvokeOptions {
  body?: Uint8Array | ArrayBuffer;
}

/** Ordered native-to-page messages; passed to a command as an argument. */
export interface HostChannel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void;
  close(): void;
}

/** A native handle the page refers to by number. */
export interface HostResource {
  readonly rid: number;
  close(): Promise<void>;
}

export interface HostGlobal {
  invoke(command: string, args?: unknown, options?: InvokeOptions): Promise<unknown>;
  Channel: new (onmessage?: (message: unknown) => void) => HostChannel;
  Resource: new (rid: number) => HostResource;
}
