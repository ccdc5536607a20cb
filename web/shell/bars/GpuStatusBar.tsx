// One combined live readout of the graphics cards that serve models on this computer.
import { useShallow } from "zustand/react/shallow";
import { useAppStore } from "@/core/store";
import { Meter } from "@/core/ui/small-parts";
import { gpuReadout } from "./gpuFigures";

function Item({
  label,
  value,
  colour = "var(--text)",
  minWidth,
  meter,
}: {
  label: string;
  value: string;
  colour?: string;
  /** Keeps the bar from jumping as figures change length. */
  minWidth: number;
  meter?: { fraction: number; colour: string };
}) {
  return (
    <div className="flex items-center gap-[5px]" data-item={label}>
      <span className="text-[10px] text-text-faint">{label}</span>
      {meter && <Meter fraction={meter.fraction} colour={meter.colour} />}
      <span className="text-[11px] tabular-nums" style={{ color: colour, minWidth }}>
        {value}
      </span>
    </div>
  );
}

export function GpuStatusBar() {
  // The readout, not the telemetry: a new answer that shows the same figures renders nothing.
  const readout = useAppStore(useShallow((s) => (s.showGpuStatusBar && s.telemetry ? gpuReadout(s.telemetry.gpus) : null)));
  if (readout === null) return null;
  return (
    <div data-testid="gpu-status-bar">
      <div className="h-px bg-border" />
      <div className="flex select-none items-center justify-evenly bg-surface px-1.5 py-[5px]">
        <Item label="core" value={readout.core} minWidth={32} meter={{ fraction: readout.coreMeter, colour: "var(--text-muted)" }} />
        <Item
          label="vram"
          value={readout.vram}
          colour={readout.vramColour}
          minWidth={118}
          meter={{ fraction: readout.vramMeter, colour: readout.vramColour }}
        />
        {readout.power !== null && <Item label="power" value={readout.power} minWidth={42} />}
        {readout.fan !== null && <Item label="fan" value={readout.fan} minWidth={32} />}
        {readout.temperature !== null && (
          <Item label="temp" value={readout.temperature} colour={readout.temperatureColour ?? undefined} minWidth={36} />
        )}
      </div>
    </div>
  );
}
