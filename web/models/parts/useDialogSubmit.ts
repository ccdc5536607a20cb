// A dialog's one action: busy while it runs (the dialog then cannot be closed), closed when it
// succeeds, and left open with the daemon's words when it fails.
import { useState } from "react";
import { extractErrorText } from "@/core/display/errors";

export function useDialogSubmit(onDone: () => void) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  async function submit(action: () => Promise<unknown>) {
    setBusy(true);
    setError(null);
    try {
      await action();
    } catch (failure) {
      setError(extractErrorText(failure));
      setBusy(false);
      return;
    }
    onDone();
  }
  return { busy, error, submit };
}
