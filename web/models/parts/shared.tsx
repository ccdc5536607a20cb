// Small pieces the runtime, network, device and hardware views share: status colours and dots,
// and the busy and error state of card actions and dialogs. One module, so the screens that load
// it fetch one small chunk.
import { useCallback, useState } from "react";
import { extractErrorText } from "@/core/display/errors";

export const dotColours = {
  online: "var(--online)",
  faint: "var(--text-faint)",
  amber: "var(--amber)",
  red: "var(--red)",
} as const;

export type DotColour = keyof typeof dotColours;

/** "1 model", "2 models": a count with its noun, plural unless it is one. */
export function countOf(count: number, noun: string, plural = `${noun}s`): string {
  return `${count} ${count === 1 ? noun : plural}`;
}

/** A round status dot of the given size in pixels. */
export function StatusDot({ colour, size = 8, title }: { colour: DotColour; size?: number; title?: string }) {
  return (
    <span
      aria-hidden={title === undefined}
      title={title}
      data-colour={colour}
      className="inline-block shrink-0 rounded-full"
      style={{ width: size, height: size, background: dotColours[colour] }}
    />
  );
}

// Actions of a card or a list: each marks its key busy and clears the last error, waits for its
// request and then for the reload after it; a failure leaves the daemon's words as the error.
export interface BusyActions {
  isBusy: (key: string) => boolean;
  anyBusy: boolean;
  error: string | null;
  run: (key: string, request: () => Promise<unknown>, after?: () => Promise<unknown>) => Promise<void>;
}

export function useBusyActions(): BusyActions {
  const [busy, setBusy] = useState<ReadonlySet<string>>(() => new Set());
  const [error, setError] = useState<string | null>(null);
  const run = useCallback(async (key: string, request: () => Promise<unknown>, after?: () => Promise<unknown>) => {
    setBusy((keys) => new Set(keys).add(key));
    setError(null);
    try {
      await request();
      await after?.();
    } catch (failure) {
      setError(extractErrorText(failure));
    } finally {
      setBusy((keys) => {
        const next = new Set(keys);
        next.delete(key);
        return next;
      });
    }
  }, []);
  return { isBusy: (key) => busy.has(key), anyBusy: busy.size > 0, error, run };
}

// A dialog's one action: busy while it runs (the dialog then cannot be closed), closed when it
// succeeds, and left open with the daemon's words when it fails.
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
