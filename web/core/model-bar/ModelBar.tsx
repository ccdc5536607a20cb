// The model row of a chat or studio screen: the picker, the stop button of the chosen model, and
// below them the card of a start under way.
import { useEffect } from "react";
import type { Capability } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import type { SelectionSlot } from "@/core/store/fleet/fleetTypes";
import { ModelPicker } from "./ModelPicker";
import { StartFlowCard } from "./StartFlowCard";
import { StopServingButton } from "./StopServingButton";

export interface ModelBarProps {
  selected: Capability | null;
  available: Capability[];
  emptyLabel: string;
  slot: SelectionSlot;
  modality: string;
  /** Choices to start in place of the fleet's startable models of the modality. */
  startable?: Capability[];
  /** Runs beside the picker's own refreshes when it opens. */
  onOpen?: () => void;
}

const noCapabilities: Capability[] = [];

export function ModelBar({ selected, available, emptyLabel, slot, modality, startable: given, onOpen }: ModelBarProps) {
  const startableAll = useAppStore((state) => state.startableCapabilities);
  const refresh = useAppStore((state) => state.refresh);
  const refreshStartable = useAppStore((state) => state.refreshStartable);
  const selectCapability = useAppStore((state) => state.selectCapability);
  const planStart = useAppStore((state) => state.planStart);
  const startable =
    given ?? (startableAll.length === 0 ? noCapabilities : startableAll.filter((c) => c.modality === modality));

  useEffect(() => {
    void refreshStartable();
  }, [refreshStartable]);

  return (
    <div>
      <div className="flex items-center gap-2.5">
        <ModelPicker
          selected={selected}
          available={available}
          startable={startable}
          emptyLabel={emptyLabel}
          onOpen={() => {
            void refresh();
            void refreshStartable();
            onOpen?.();
          }}
          onSelect={(capability) => selectCapability(slot, capability)}
          onStart={(capability) => void planStart(capability)}
        />
        <div className="ml-auto">
          <StopServingButton capability={selected} modality={modality} />
        </div>
      </div>
      <StartFlowCard modality={modality} />
    </div>
  );
}
