// What a device serves now, each model stoppable from here when its capability allows it.
import { useState } from "react";
import { modalityLabel } from "@/core/display/vocabulary";
import type { FleetNode } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { ErrorLine } from "@/core/ui/error-line";
import { StatusDot } from "../parts/shared";
import type { ServingEntry } from "../network/networkDevices";
import { Pill } from "@/core/ui/pill";
import { DeviceSection } from "./DeviceSection";

export function RunningModels({ node, entries }: { node: FleetNode; entries: readonly ServingEntry[] }) {
  const stopServingOn = useAppStore((s) => s.stopServingOn);
  const [stopping, setStopping] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const stop = (entry: ServingEntry) => {
    const capability = entry.capability!;
    setStopping(entry.key);
    void stopServingOn(capability.node, capability.modality, (failure) => {
      setStopping(null);
      setError(failure);
    });
  };

  return (
    <DeviceSection title="Running models">
      {entries.length === 0 && <p className="px-4 py-3 text-[13px] text-text-muted">{`Nothing is serving on ${node.hostname}.`}</p>}
      {entries.map((entry) => (
        <div key={entry.key} className="flex items-center gap-3 px-4 py-2.5" data-testid="running-model">
          <StatusDot colour="online" />
          <span className="text-[13px]">{entry.label}</span>
          {entry.runtime !== "" && <span className="text-[11px] text-text-faint">{`in ${entry.runtime}`}</span>}
          {entry.modality !== "" && <Pill text={modalityLabel(entry.modality)} colour="#34D399" />}
          {entry.capability?.canStop && node.online && (
            <Button size="xs" variant="outline" className="ml-auto" disabled={stopping === entry.key} onClick={() => stop(entry)}>
              {stopping === entry.key ? "Stopping…" : "Stop"}
            </Button>
          )}
        </div>
      ))}
      {error && (
        <div className="px-4 py-2">
          <ErrorLine text={error} />
        </div>
      )}
    </DeviceSection>
  );
}
