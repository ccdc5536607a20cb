// This month's relayed traffic, read again every minute while the page is shown.
import { useEffect, useState } from "react";
import { apiGetRelayUsage } from "@/core/api/reporting";
import type { RelayUsage } from "@/core/records/reporting";
import { FaintNote, SectionCard } from "@/core/ui/small-parts";
import { relayAside, relayExplanation, relayHeadline } from "./userTexts";

const RELAY_READ_MS = 60_000;

export function RelayUsageCard() {
  const [usage, setUsage] = useState<RelayUsage | null>(null);
  useEffect(() => {
    let shown = true;
    const read = () => apiGetRelayUsage().then((answer) => shown && setUsage(answer), () => undefined);
    void read();
    const timer = setInterval(read, RELAY_READ_MS);
    return () => {
      shown = false;
      clearInterval(timer);
    };
  }, []);
  if (!usage) return null;
  return (
    <SectionCard className="flex flex-col gap-1.5">
      <FaintNote text="Relay" />
      <div className="flex items-baseline gap-2">
        <span className="text-[15px] font-medium">{relayHeadline(usage)}</span>
        <span className="text-xs text-text-muted">{relayAside(usage)}</span>
      </div>
      <p className="max-w-[62ch] text-xs leading-[1.6] text-text-muted">{relayExplanation(usage)}</p>
    </SectionCard>
  );
}
