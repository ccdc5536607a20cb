// A capability in one line: its device, kind and specialty as pills, then the model's name.
import { shortModelName } from "@/core/display/names";
import { capabilityKindLabel, specialtyLabel } from "@/core/display/vocabulary";
import type { Capability } from "@/core/records/status";
import { Pill, pillColours } from "../ui/pill";

export function CapabilityLabel({ capability, modelColour = "var(--text)" }: { capability: Capability; modelColour?: string }) {
  const kind = capabilityKindLabel(capability.kind);
  const specialty = specialtyLabel(capability.specialty);
  return (
    <span className="inline-flex min-w-0 items-center gap-1.5">
      <Pill text={capability.node} colour={pillColours.node} />
      {kind !== "" && <Pill text={kind} colour={pillColours.kind} />}
      {specialty !== "" && <Pill text={specialty} colour={pillColours.specialty} />}
      <span className="truncate text-[13px] font-medium" style={{ color: modelColour }}>
        {shortModelName(capability.identifier)}
      </span>
    </span>
  );
}
