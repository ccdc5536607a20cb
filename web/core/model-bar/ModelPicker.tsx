// Picks the model a screen talks to: the capabilities serving now, and below them the ones on
// some device that could be started.
import { shortModelName } from "@/core/display/names";
import { provenanceNote, specialtyLabel } from "@/core/display/vocabulary";
import type { Capability } from "@/core/records/status";
import { CapabilityLabel } from "./CapabilityLabel";
import { Pill, pillColours } from "../ui/pill";
import { usePopupMenu } from "./usePopupMenu";

export interface ModelPickerProps {
  selected: Capability | null;
  available: Capability[];
  startable: Capability[];
  emptyLabel: string;
  onOpen: () => void;
  onSelect: (capability: Capability) => void;
  onStart: (capability: Capability) => void;
}

/** The faint line under a startable model: how far it is from serving, and what describes it. */
export function startLine(capability: Capability): string {
  const start = capability.startSeconds > 0 ? `on disk · starts in about ${capability.startSeconds} s` : "on disk · a start away";
  const note = provenanceNote(capability.provenance);
  return note === "" ? start : `${start} · ${note}`;
}

const capabilityKey = (capability: Capability) => `${capability.node}\u0000${capability.identifier}\u0000${capability.kind}`;

export function ModelPicker({ selected, available, startable, emptyLabel, onOpen, onSelect, onStart }: ModelPickerProps) {
  const { open, setOpen, anchor } = usePopupMenu<HTMLDivElement>();
  const offered = startable.filter((capability) => capability.state === "installed");
  const hasChoices = available.length > 0 || offered.length > 0;

  const trigger = () => {
    onOpen();
    if (hasChoices) setOpen((was) => !was);
  };
  const choose = (capability: Capability, act: (capability: Capability) => void) => {
    setOpen(false);
    act(capability);
  };

  const placeholder = available.length > 0 ? "Choose a model" : offered.length > 0 ? "Choose a model to start" : emptyLabel;

  return (
    <div ref={anchor} className="menu-anchor no-select py-3.5">
      <button
        type="button"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={trigger}
        className="flex max-w-full items-center gap-2 rounded-md border bg-surface px-3 py-[7px]"
      >
        {selected ? (
          <CapabilityLabel capability={selected} />
        ) : (
          <span className={available.length > 0 || offered.length > 0 ? "text-[13px]" : "text-[13px] text-text-faint"}>{placeholder}</span>
        )}
        <span aria-hidden className="text-text-faint">
          ▾
        </span>
      </button>
      {open && (
        <div className="menu min-w-[260px]" role="menu">
          {available.map((capability) => (
            <button
              key={capabilityKey(capability)}
              type="button"
              role="menuitem"
              className="menu-item"
              onClick={() => choose(capability, onSelect)}
            >
              <CapabilityLabel capability={capability} />
            </button>
          ))}
          {offered.length > 0 && (
            <>
              <div className="menu-divider">
                {available.length > 0 ? "On your devices, not serving — start one" : "Nothing serving — start one"}
              </div>
              {offered.map((capability) => (
                <StartableItem key={capabilityKey(capability)} capability={capability} onChoose={() => choose(capability, onStart)} />
              ))}
            </>
          )}
        </div>
      )}
    </div>
  );
}

function StartableItem({ capability, onChoose }: { capability: Capability; onChoose: () => void }) {
  const specialty = specialtyLabel(capability.specialty);
  return (
    <button type="button" role="menuitem" className="menu-item" onClick={onChoose}>
      <span className="flex items-center gap-1.5">
        <Pill text={capability.node} colour={pillColours.node} />
        <span className="truncate">{capability.displayName || shortModelName(capability.identifier)}</span>
        {specialty !== "" && <Pill text={specialty} colour={pillColours.specialty} />}
      </span>
      <span className="mt-0.5 block text-[11px] text-text-faint">{startLine(capability)}</span>
    </button>
  );
}
