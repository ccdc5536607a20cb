// Guest module: reading and writing whole files the user picked in a dialog (the shell refuses
// every other path). File contents travel as raw bytes beside the JSON arguments.
import { hostResource, invoke } from "../host";
import { chunkBytes } from "../hostFetch";

export interface WriteFileOptions {
  append?: boolean;
}

export async function readFile(path: string): Promise<Uint8Array> {
  return chunkBytes(await invoke<unknown>("plugin:fs|read_file", { path }));
}

async function writeStream(path: string, data: ReadableStream<Uint8Array>, options: WriteFileOptions) {
  const append = options.append === true;
  const rid = await invoke<number>("plugin:fs|open", {
    path,
    options: { create: true, write: true, append, truncate: !append },
  });
  const file = hostResource(rid);
  const reader = data.getReader();
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      await invoke("plugin:fs|write", { rid }, { body: value });
    }
  } finally {
    reader.releaseLock();
    await file.close();
  }
}

/** Writes the whole file in one call, or chunk by chunk when given a stream. */
export async function writeFile(
  path: string,
  data: Uint8Array | ReadableStream<Uint8Array>,
  options: WriteFileOptions = {},
): Promise<void> {
  if (data instanceof ReadableStream) return writeStream(path, data, options);
  await invoke("plugin:fs|write_file", { path, options }, { body: data });
}
