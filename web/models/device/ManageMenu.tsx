// The "Manage" section of a device page: this device's settings pages, or the management of
// another device, opened in place.
import { ChevronRightIcon } from "lucide-react";
import type { FleetNode } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { cn } from "@/core/ui/cn";
import { NodeManagementPanel } from "../manager/NodeManagementPanel";
import { asNodeManager } from "../manager/nodeManager";
import { DeviceSection } from "./DeviceSection";

interface ManageRow {
  label: string;
  detail: string;
  go: () => void;
}

function Row({ row, expanded }: { row: ManageRow; expanded?: boolean }) {
  return (
    <button type="button" className="flex w-full items-center gap-3 px-4 py-3 text-left hover:bg-surface-raised" onClick={row.go} aria-expanded={expanded}>
      <span className="flex min-w-0 flex-1 flex-col gap-0.5">
        <span className="text-[13px] font-medium">{row.label}</span>
        <span className="text-xs text-text-muted">{row.detail}</span>
      </span>
      <ChevronRightIcon className={cn("size-4 shrink-0 text-text-faint transition-transform", expanded && "rotate-90")} />
    </button>
  );
}

function thisDeviceRows(): ManageRow[] {
  const { setScreen, openDevices } = useAppStore.getState();
  return [
    { label: "Models", detail: "What this device can serve and what is on its disk", go: () => setScreen("models") },
    { label: "Runtimes", detail: "Ollama, LM Studio, ComfyUI and the rest: install, settings, sharing", go: () => setScreen("runners") },
    { label: "Access", detail: "Who may use this device, and how", go: () => openDevices("access") },
    { label: "Sharing", detail: "Sessions and ports this device offers", go: () => openDevices("sharing") },
    { label: "Hardware", detail: "Graphics cards, memory and which cards serve", go: () => openDevices("hardware") },
  ];
}

export function ManageMenu({ node }: { node: FleetNode }) {
  const manager = useAppStore((s) => s.managedNode);
  // The manager changes in place; its version makes this section follow every change.
  useAppStore((s) => s.managedNodeVersion);
  const toggle = useAppStore((s) => s.toggleNodeManagement);

  if (node.thisDevice) {
    return (
      <DeviceSection title="Manage">
        {thisDeviceRows().map((row) => (
          <Row key={row.label} row={row} />
        ))}
      </DeviceSection>
    );
  }
  const open = manager?.hostname === node.hostname ? asNodeManager(manager) : null;
  return (
    <DeviceSection title="Manage">
      <Row
        expanded={open !== null}
        row={{
          label: "Models and serving",
          detail: "Start a model for each kind of work, download or remove models, choose graphics cards",
          go: () => toggle(node.hostname),
        }}
      />
      {open && (
        <div className="p-4">
          <NodeManagementPanel node={node} manager={open} />
        </div>
      )}
    </DeviceSection>
  );
}
