// Stops the runner that serves a capability, on whichever device it runs.
import { useEffect, useState } from "react";
import { runnerIdleText } from "@/core/display/times";
import type { Capability } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";

export function StopServingButton({ capability, modality }: { capability: Capability | null; modality: string }) {
  const [stopping, setStopping] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const thisHost = useAppStore((state) => state.status?.hostname);
  const runner = useAppStore((state) => state.runners.find((r) => r.modality === modality));
  const stopServingOn = useAppStore((state) => state.stopServingOn);
  const node = capability?.node;
  const identifier = capability?.identifier;

  // A stop that ran for another model must not keep this one's button waiting.
  useEffect(() => setStopping(false), [node, identifier]);

  if (!capability || !capability.canStop) return null;
  const idle = capability.node === thisHost && runner ? runnerIdleText(runner.status) : null;

  const stop = () => {
    if (stopping) return;
    setStopping(true);
    setError(null);
    void stopServingOn(capability.node, modality, (failure) => {
      setStopping(false);
      setError(failure);
    });
  };

  return (
    <div className="flex items-center gap-2.5">
      {error !== null ? (
        <span className="text-[11px] text-red">{error}</span>
      ) : (
        idle !== null && <span className="text-[11px] text-text-faint">{idle}</span>
      )}
      <Button type="button" variant="boxed" size="snug" title={idle ?? undefined} onClick={stop}>
        {stopping ? "Stopping…" : "Stop serving"}
      </Button>
    </div>
  );
}
