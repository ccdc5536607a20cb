// Where a start of a model on some device stands: planning, what it costs, why it does not fit
// and what could be stopped to make room, its progress, or why it failed.
import { shortModelName } from "@/core/display/names";
import { modalityLabel } from "@/core/display/vocabulary";
import type { Capability } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import type { StartFlow } from "@/core/store/fleet/fleetTypes";
import { Button } from "@/core/ui/button";
import { StatusLine } from "../ui/status-line";

const amber = "var(--amber)";

export function startTargetName(target: Capability): string {
  return `${target.displayName || shortModelName(target.identifier)} on ${target.node}`;
}

export function StartFlowCard({ modality }: { modality: string }) {
  const flow = useAppStore((state) => state.startFlows[modality]);
  if (!flow) return null;
  return (
    <div className="section-card mb-3" style={{ borderLeft: "3px solid var(--amber)", padding: "12px 14px" }} data-testid="start-flow">
      <FlowContent modality={modality} flow={flow} />
    </div>
  );
}

function Heading({ text }: { text: string }) {
  return <div className="text-[13px] font-semibold">{text}</div>;
}

function FlowContent({ modality, flow }: { modality: string; flow: StartFlow }) {
  const confirmStart = useAppStore((state) => state.confirmStart);
  const dismissStart = useAppStore((state) => state.dismissStart);
  const name = startTargetName(flow.target);
  const dismiss = (label: string) => <Button type="button" variant="boxed" size="snug" onClick={() => dismissStart(modality)}>{label}</Button>;

  switch (flow.phase) {
    case "planning":
      return <StatusLine colour={amber} text={`planning ${name}…`} />;
    case "confirm":
      return (
        <div className="flex flex-col gap-2">
          <Heading text={`Start ${name}?`} />
          <div className="text-xs text-text-muted">{`This ${flow.costs.join(", ")}.`}</div>
          <div className="flex gap-2">
            <Button type="button" variant="boxed" size="snug" onClick={() => void confirmStart(modality)}>Start</Button>
            {dismiss("Never mind")}
          </div>
        </div>
      );
    case "refused":
      return <RefusedContent modality={modality} flow={flow} />;
    case "starting":
      return (
        <div className="flex items-center justify-between gap-3">
          <StatusLine colour={amber} text={`${name} — ${flow.note}`} />
          {dismiss("Hide")}
        </div>
      );
    case "failed":
      return (
        <div className="flex flex-col gap-2">
          <Heading text="The start failed" />
          <div className="text-xs text-red">{flow.reason}</div>
          <div>{dismiss("Dismiss")}</div>
        </div>
      );
  }
}

function RefusedContent({ modality, flow }: { modality: string; flow: Extract<StartFlow, { phase: "refused" }> }) {
  const stopAndReplan = useAppStore((state) => state.stopAndReplan);
  const dismissStart = useAppStore((state) => state.dismissStart);
  const { prognosis, stopping } = flow;
  return (
    <div className="flex flex-col gap-2">
      <Heading text="It will not fit yet" />
      <div className="text-xs text-text-muted">{prognosis.refusal || prognosis.summary}</div>
      {prognosis.stopFirst.length > 0 && (
        <div className="flex flex-col gap-1.5">
          <div className="text-[11px] text-text-faint">{`Running on ${flow.target.node}`}</div>
          {prognosis.stopFirst.map((entry) => (
            <div key={`${entry.modality}\u0000${entry.name}`} className="flex items-center gap-2">
              <span className="min-w-0 flex-1 truncate text-[13px]">
                {entry.name}{" "}
                <span className="text-[11px] text-text-faint">{`${modalityLabel(entry.modality)} · ${entry.gigabytes.toFixed(1)} GB`}</span>
              </span>
              <Button type="button" variant="boxed" size="snug" disabled={stopping !== null} onClick={() => void stopAndReplan(modality, entry)}>
                {stopping === entry.modality ? "Stopping…" : "Stop"}
              </Button>
            </div>
          ))}
        </div>
      )}
      {flow.stopFailure !== null && <div className="text-xs text-red">{flow.stopFailure}</div>}
      <div>
        <Button type="button" variant="boxed" size="snug" onClick={() => dismissStart(modality)}>Never mind</Button>
      </div>
    </div>
  );
}
