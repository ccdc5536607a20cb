// Works out file diffs away from the page's thread: one job at a time, as the page sends them.
import { diffHunks } from "@/sessions/transcript";
import type { DiffJob, DiffResult } from "./diffJobs";

self.onmessage = (message: MessageEvent<DiffJob>) => {
  const { id, oldText, newText, timeoutMs } = message.data;
  let hunks: DiffResult["hunks"] = null;
  try {
    hunks = diffHunks({ oldText, newText }, timeoutMs);
  } catch {
    // A diff that cannot be worked out is shown as the new text alone.
  }
  const result: DiffResult = { id, hunks };
  self.postMessage(result);
};
