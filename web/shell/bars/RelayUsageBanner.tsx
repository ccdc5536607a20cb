// The bar that says when devices are reached through the relay service and how much of the
// month's relay allowance is used. Dismissing lasts until the state changes or the page restarts.
import { useEffect, useState } from "react";
import { apiGetRelayUsage } from "@/core/api/reporting";
import { Button } from "@/core/ui/button";
import type { RelayUsage } from "@/core/records/reporting";
import { keepEqual } from "@/core/store/keepEqual";
import { relayBannerShown, relayMessage } from "./relayMessage";

export const RELAY_POLL_MS = 30_000;

/**
 * The last relay answer, asked now and every 30 s; a failed request keeps the last one, and an
 * answer that says the same keeps it too, so that the banner is not drawn again for nothing.
 */
function useRelayUsage(): RelayUsage | null {
  const [usage, setUsage] = useState<RelayUsage | null>(null);
  useEffect(() => {
    let mounted = true;
    let running = false;
    const pass = () => {
      // A tick while the last request runs is skipped: a slow daemon would otherwise pile them up.
      if (running) return;
      running = true;
      apiGetRelayUsage()
        .then((answer) => mounted && setUsage((held) => keepEqual(held, answer)), () => undefined)
        .finally(() => (running = false));
    };
    pass();
    const timer = setInterval(pass, RELAY_POLL_MS);
    return () => {
      mounted = false;
      clearInterval(timer);
    };
  }, []);
  return usage;
}

export function RelayUsageBanner() {
  const usage = useRelayUsage();
  const [dismissed, setDismissed] = useState<string | null>(null);
  if (!relayBannerShown(usage, dismissed)) return null;
  return (
    <div
      className="flex select-none items-center gap-2.5 border-t border-border bg-surface px-3 py-1.5 text-xs text-text-muted"
      data-testid="relay-banner"
    >
      <span
        aria-hidden
        className="size-1.5 shrink-0 rounded-full"
        style={{ background: usage.state === "over" ? "var(--red)" : "var(--amber)" }}
      />
      <span>{relayMessage(usage)}</span>
      <span className="flex-1" />
      <Button
        type="button"
        variant="faint"
        size="inline"
        title="Hide until this changes, or until the app restarts"
        onClick={() => setDismissed(usage.state)}
      >
        Dismiss
      </Button>
    </div>
  );
}
