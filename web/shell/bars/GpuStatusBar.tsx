// One combined live readout of the graphics cards that serve models on this computer.
import { oneDecimal, loadColour, temperatureColour } from "@/core/display/numbers";
import { useAppStore } from "@/core/store";
import { Meter } from "@/core/ui/small-parts";
import { gpuFigures } from "./gpuFigures";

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
  const shown = useAppStore((s) => s.showGpuStatusBar);
  const gpus = useAppStore((s) => s.telemetry?.gpus);
  const figures = shown && gpus ? gpuFigures(gpus) : null;
  if (figures === null) return null;
  const percent = Math.trunc(figures.fraction * 100);
  const vramColour = loadColour(figures.fraction);
  return (
    <div data-testid="gpu-status-bar">
      <div className="h-px bg-border" />
      <div className="flex select-none items-center justify-evenly bg-surface px-1.5 py-[5px]">
        <Item
          label="core"
          value={`${Math.trunc(figures.core)}%`}
          minWidth={32}
          meter={{ fraction: figures.core / 100, colour: "var(--text-muted)" }}
        />
        <Item
          label="vram"
          value={`${oneDecimal(figures.usedGigabytes)} / ${oneDecimal(figures.totalGigabytes)} GB · ${percent}%`}
          colour={vramColour}
          minWidth={118}
          meter={{ fraction: figures.fraction, colour: vramColour }}
        />
        {figures.powerWatts !== null && <Item label="power" value={`${Math.trunc(figures.powerWatts)} W`} minWidth={42} />}
        {figures.fanPercent !== null && <Item label="fan" value={`${Math.trunc(figures.fanPercent)}%`} minWidth={32} />}
        {figures.temperatureCelsius !== null && (
          <Item
            label="temp"
            value={`${Math.trunc(figures.temperatureCelsius)}°C`}
            colour={temperatureColour(figures.temperatureCelsius)}
            minWidth={36}
          />
        )}
      </div>
    </div>
  );
}
