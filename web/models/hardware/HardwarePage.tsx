// This machine's graphics: drivers, the engine builds it runs, and its cards, with the choice of
// which cards serve. The router frames it as the "Hardware" page.
import { useEffect, useState, type ReactNode } from "react";
import { shortGpuName } from "@/core/display/names";
import { loadColour, oneDecimal, temperatureColour } from "@/core/display/numbers";
import { backendLabel } from "@/core/display/vocabulary";
import type { GraphicsReport } from "@/core/records/setup";
import type { GpuSample } from "@/core/records/telemetry";
import { useAppStore } from "@/core/store";
import { Meter, SectionCard } from "@/core/ui/small-parts";
import { ErrorLine } from "@/core/ui/error-line";
import { StatusDot } from "../parts/shared";
import { GraphicsRemediationCard } from "../widgets/GraphicsRemediationCard";
import { Button } from "@/core/ui/button";
import { TitledSectionCard } from "@/core/ui/titled-section-card";
import { engineBuildRows, toggledSelection } from "./hardwareTexts";

function DriversCard({ report }: { report: GraphicsReport }) {
  if (report.detectedVendor === "" && report.detectedDriverVersion === "") return null;
  const needs = report.minimumDriverVersion !== "" ? ` (needs ${report.minimumDriverVersion} or newer)` : "";
  const rows: [string, ReactNode][] = [
    ["Graphics", report.detectedVendor || "—"],
    [
      "Driver",
      <span key="driver" className={report.driverSatisfiesMinimum ? undefined : "text-amber"}>
        {(report.detectedDriverVersion || "not detected") + needs}
      </span>,
    ],
    ["Vulkan", report.vulkanLoaderPresent ? "loader installed" : "loader not installed"],
  ];
  return (
    <TitledSectionCard title="Drivers">
      <div className="flex flex-col gap-1.5 text-[13px]" data-testid="drivers">
        {rows.map(([label, value]) => (
          <div key={label} className="flex">
            <span className="w-[110px] shrink-0 text-text-muted">{label}</span>
            <span>{value}</span>
          </div>
        ))}
      </div>
    </TitledSectionCard>
  );
}

function EngineBuildsCard({ report }: { report: GraphicsReport }) {
  const rows = engineBuildRows(report);
  if (rows.length === 0) return null;
  return (
    <SectionCard>
      <div className="flex flex-col gap-2" data-testid="engine-builds">
        <div className="flex items-baseline gap-3">
          <span className="text-[15px] font-semibold">Engine builds</span>
          {report.nativeBackend !== "" && (
            <span className="ml-auto text-xs text-text-faint">{`native · ${backendLabel(report.nativeBackend)}`}</span>
          )}
        </div>
        <p className="text-xs text-text-muted">
          Which build of each engine this machine runs. A rung below the native one is the ladder falling honestly, never silently.
        </p>
        {rows.map((row) => (
          <div key={row.modality} className="flex text-[13px]" data-testid="engine-build">
            <span>{row.label}</span>
            <span
              className={row.fasterBuild ? "ml-auto text-amber" : "ml-auto text-text-faint"}
              title={row.fasterBuild ? `${row.fasterBuild} would be faster on this machine` : undefined}
            >
              {row.build}
            </span>
          </div>
        ))}
      </div>
    </SectionCard>
  );
}

function Cell({ label, value, colour, meter, wide }: { label: string; value: string; colour?: string; meter?: { fraction: number; colour: string }; wide?: boolean }) {
  return (
    <div className="flex min-w-0 flex-col gap-0.5" style={{ flex: wide ? 1.6 : 1 }}>
      <span className="text-[11px] text-text-faint">{label}</span>
      <span className="text-[13px] tabular-nums" style={{ color: colour }}>
        {value}
      </span>
      {meter && <Meter fraction={meter.fraction} colour={meter.colour} />}
    </div>
  );
}

function GpuCard({ gpu, many, onToggle }: { gpu: GpuSample; many: boolean; onToggle: () => void }) {
  const total = gpu.memoryTotalGigabytes;
  const used = gpu.memoryUsedGigabytes;
  const fraction = total > 0 ? used / total : 0;
  const memoryColour = loadColour(fraction);
  return (
    <SectionCard>
      <div className="flex flex-col gap-3" data-testid="gpu-card">
        <div className="flex items-center gap-2">
          <StatusDot colour={gpu.selected ? "online" : "faint"} size={9} />
          <span className="text-[15px] font-medium">{(many ? `${gpu.index} · ` : "") + shortGpuName(gpu.name)}</span>
          {!gpu.selected && <span className="text-[11px] text-text-faint">not serving</span>}
          {many && (
            <span className="ml-auto">
              <Button type="button" variant="boxed" size="snug" onClick={onToggle}>{gpu.selected ? "Exclude from serving" : "Use for serving"}</Button>
            </span>
          )}
        </div>
        <div className="flex gap-4">
          <Cell
            label="Core"
            value={`${Math.trunc(gpu.utilizationPercent)}%`}
            meter={{ fraction: gpu.utilizationPercent / 100, colour: "var(--text-muted)" }}
          />
          <Cell
            wide
            label="Memory"
            value={`${oneDecimal(used)} / ${oneDecimal(total)} GB · ${Math.trunc(fraction * 100)}%`}
            colour={memoryColour}
            meter={{ fraction, colour: memoryColour }}
          />
          {gpu.powerDrawWatts !== null && (
            <Cell
              label="Power"
              value={`${Math.trunc(gpu.powerDrawWatts)} W` + (gpu.powerLimitWatts !== null ? ` of ${Math.trunc(gpu.powerLimitWatts)}` : "")}
            />
          )}
          {gpu.fanSpeedPercent !== null && <Cell label="Fan" value={`${Math.trunc(gpu.fanSpeedPercent)}%`} />}
          {gpu.temperatureCelsius !== null && (
            <Cell label="Temperature" value={`${Math.trunc(gpu.temperatureCelsius)}°C`} colour={temperatureColour(gpu.temperatureCelsius)} />
          )}
        </div>
      </div>
    </SectionCard>
  );
}

export function HardwarePage() {
  const telemetry = useAppStore((s) => s.telemetry);
  const setup = useAppStore((s) => s.setup);
  const setGpuSelection = useAppStore((s) => s.setGpuSelection);
  const [error, setError] = useState<string | null>(null);
  const hasSetup = setup !== null;

  useEffect(() => {
    if (!hasSetup) void useAppStore.getState().refreshSetup();
  }, [hasSetup]);

  const report = setup?.hardware.graphics ?? null;
  const gpus = telemetry?.gpus ?? [];
  const many = gpus.length > 1;

  const toggle = (gpu: GpuSample) => {
    setError(null);
    const change = toggledSelection(gpus, gpu.index);
    if ("error" in change) setError(change.error);
    else void setGpuSelection(change.indices, setError);
  };

  return (
    <div className="flex flex-col gap-5">
      {report && <DriversCard report={report} />}
      {report?.remediation && <GraphicsRemediationCard remediation={report.remediation} />}
      {report && <EngineBuildsCard report={report} />}
      {gpus.length === 0 ? (
        <SectionCard>
          <span className="text-[13px] text-text-muted">No GPU to show — this machine serves on its CPU.</span>
        </SectionCard>
      ) : (
        gpus.map((gpu) => <GpuCard key={gpu.index} gpu={gpu} many={many} onToggle={() => toggle(gpu)} />)
      )}
      <ErrorLine text={error} />
      {many && (
        <p className="text-[11px] text-text-faint">
          Engines use the included cards from their next start; anything already serving keeps its cards until stopped. The bottom bar sums
          over the included cards only.
        </p>
      )}
    </div>
  );
}
