// The management panel of a device on its page: its daemon's version and update, what it serves,
// its graphics cards, the set-up of each modality, the models on its disk, and removal from the
// account.
import { useRef, useState } from "react";
import { apiApplyNodeUpdate } from "@/core/api/nodeUpdate";
import { errorMessageOr } from "@/core/display/errors";
import { shortGpuName } from "@/core/display/names";
import { formatBytes, oneDecimal } from "@/core/display/numbers";
import { runnerIdleText } from "@/core/display/times";
import { modalityLabel, modalityOrder, resultUnit } from "@/core/display/vocabulary";
import type { FleetNode } from "@/core/records/status";
import type { GpuSample } from "@/core/records/telemetry";
import { Button } from "@/core/ui/button";
import { FaintNote } from "@/core/ui/small-parts";
import { TabPills } from "@/core/ui/tab-pills";
import { ErrorLine } from "@/core/ui/error-line";
import { LlmModalitySetupCard } from "@/models/setup/LlmModalitySetupCard";
import { isLlmModality } from "@/models/setup/ModalityTabCard";
import { ModalitySetupSection } from "@/models/setup/ModalitySetupSection";
import type { SetupMachine } from "@/models/setup/SetupMachine";
import { Pill, pillColours } from "@/core/ui/pill";
import { RemoveAction } from "@/models/widgets/RemoveAction";
import type { NodeManager, NodeManagerState } from "./nodeManager";
import { looseDiskEntries, nextGpuSelection, updateRowText, updateSummary } from "./panelRules";
import { useNodeManager } from "./useNodeManager";

const dot = (colour: string) => <span className="size-2 shrink-0 rounded-full" style={{ background: colour }} />;

export function NodeManagementPanel({ node, manager }: { node: FleetNode; manager: NodeManager }) {
  // Everything the panel keeps of its own starts afresh for another device.
  return <PanelBody key={manager.hostname} node={node} manager={manager} />;
}

function PanelBody({ node, manager }: { node: FleetNode; manager: NodeManager }) {
  const { state, machine } = useNodeManager(manager);
  const other = !node.thisDevice;
  return (
    <div className="flex flex-col gap-4" data-testid="node-management">
      <div className="flex items-center justify-between">
        <FaintNote text="Manage this node" />
        <Button type="button" variant="muted" size="inline" disabled={state.refreshing} onClick={() => void manager.refresh()}>
          {state.refreshing ? "syncing…" : "sync"}
        </Button>
      </div>
      <ErrorLine text={state.lastError} />
      {other && <UpdateRow node={node} />}
      {state.setup === null ? (
        state.lastError === null && <div className="text-[13px] text-text-faint">{`Asking ${manager.hostname} about itself…`}</div>
      ) : (
        <>
          <ServingNow manager={manager} state={state} />
          <GpuCards manager={manager} state={state} />
          <ModalitySetups machine={machine} />
          <OnItsDisk manager={manager} state={state} />
        </>
      )}
      {other && <RemoveFromAccount manager={manager} />}
    </div>
  );
}

function UpdateRow({ node }: { node: FleetNode }) {
  const [asking, setAsking] = useState(false);
  const [answer, setAnswer] = useState<string | null>(null);
  const { text, warns } = updateRowText(node);
  const apply = async () => {
    setAsking(true);
    try {
      setAnswer(updateSummary(await apiApplyNodeUpdate(node.hostname)));
    } catch (error) {
      setAnswer(errorMessageOr(error, "could not ask for the update"));
    }
    setAsking(false);
  };
  return (
    <div className="flex flex-wrap items-center gap-2">
      <span className={warns ? "text-xs text-red" : "text-xs text-text-faint"}>{text}</span>
      {(node.updateRequired || node.updateAvailable) && (
        <>
          <Button type="button" variant="boxed" size="snug" disabled={asking} onClick={() => void apply()}>{asking ? "Asking…" : "Update now"}</Button>
          {answer !== null && <span className="text-[11px] text-text-faint">{answer}</span>}
        </>
      )}
    </div>
  );
}

function ServingNow({ manager, state }: { manager: NodeManager; state: NodeManagerState }) {
  const [error, setError] = useState<string | null>(null);
  if (state.runners.length === 0) return null;
  return (
    <div className="flex flex-col gap-1.5">
      <FaintNote text="Serving now" />
      {state.runners.map((runner) => {
        const idle = runnerIdleText(runner.status);
        return (
          <div key={runner.modality} className="flex items-center gap-2">
            {dot(runner.status.state === "healthy" ? "var(--online)" : "var(--amber)")}
            <Pill text={modalityLabel(runner.modality)} colour={pillColours.kind} />
            <span className="min-w-0 truncate text-[13px]">{runner.modelFileName}</span>
            {idle !== null && <span className="text-[11px] text-text-faint">{idle}</span>}
            <span className="ml-auto">
              <Button
                type="button"
                variant="boxed"
                size="snug"
                onClick={() => {
                  setError(null);
                  void manager.stopServing(runner.modality, setError);
                }}
              >
                Stop
              </Button>
            </span>
          </div>
        );
      })}
      <ErrorLine text={error} />
    </div>
  );
}

function GpuCards({ manager, state }: { manager: NodeManager; state: NodeManagerState }) {
  const [error, setError] = useState<string | null>(null);
  const gpus = state.telemetry?.gpus ?? [];
  if (gpus.length === 0) return null;
  const several = gpus.length > 1;
  const click = (gpu: GpuSample) => {
    const next = nextGpuSelection(gpus, gpu);
    if ("refusal" in next) {
      setError(next.refusal);
      return;
    }
    setError(null);
    void manager.setGpuSelection(next.indices, setError);
  };
  return (
    <div className="flex flex-col gap-1.5">
      <FaintNote text="GPUs" />
      {gpus.map((gpu) => (
        <button
          key={gpu.index}
          type="button"
          className="row-button no-select gap-2 px-1 py-1"
          disabled={!several}
          aria-pressed={several ? gpu.selected : undefined}
          onClick={() => click(gpu)}
        >
          {dot(gpu.selected ? "var(--online)" : "var(--text-faint)")}
          <span className="text-[13px]">{`${gpu.index} · ${shortGpuName(gpu.name)}`}</span>
          {!gpu.selected && <span className="text-[11px] text-text-faint">not serving</span>}
          <span className="ml-auto text-xs text-text-muted">
            {`${oneDecimal(gpu.memoryUsedGigabytes)} / ${oneDecimal(gpu.memoryTotalGigabytes)} GB · ${Math.trunc(gpu.utilizationPercent)}%`}
            {gpu.temperatureCelsius !== null && ` · ${Math.trunc(gpu.temperatureCelsius)}°C`}
          </span>
        </button>
      ))}
      <ErrorLine text={error} />
      {several && (
        <div className="text-[11px] text-text-faint">
          Click a card to include or exclude it. Engines use the selected cards from their next start; anything already serving keeps its cards until
          stopped.
        </div>
      )}
    </div>
  );
}

function ModalitySetups({ machine }: { machine: SetupMachine }) {
  const [modality, setModality] = useState<string>("chat");
  const labels = modalityOrder.map(modalityLabel);
  return (
    <div className="flex flex-col gap-2.5">
      <FaintNote text="Models and serving" />
      <TabPills tabs={labels} selected={modalityLabel(modality)} onSelect={(label) => setModality(modalityOrder[labels.indexOf(label)] ?? "chat")} />
      {isLlmModality(modality) ? (
        <LlmModalitySetupCard machine={machine} modality={modality} />
      ) : (
        <ModalitySetupSection machine={machine} modality={modality} resultUnit={resultUnit(modality)} />
      )}
    </div>
  );
}

function OnItsDisk({ manager, state }: { manager: NodeManager; state: NodeManagerState }) {
  const [error, setError] = useState<string | null>(null);
  if (state.inventory.models.length === 0) return null;
  const remove = (run: (onError: (text: string) => void) => Promise<void>) => {
    setError(null);
    void run(setError);
  };
  return (
    <div className="flex flex-col gap-1.5">
      <FaintNote text="On its disk" />
      {state.inventory.groups.map((group) => (
        <div key={`${group.modality}\u0000${group.identifier}`} className="flex items-center gap-2" data-testid="disk-group">
          {dot(group.complete ? "var(--online)" : "var(--amber)")}
          <Pill text={modalityLabel(group.modality)} colour={pillColours.kind} />
          <span className="min-w-0 truncate text-[13px]">{group.name}</span>
          {group.fileNames.length > 1 && <span className="text-[11px] text-text-faint">{`${group.fileNames.length} files`}</span>}
          <span className="ml-auto text-xs text-text-faint">{formatBytes(group.sizeBytes)}</span>
          <RemoveAction onClick={() => remove((onError) => manager.deleteModelGroup(group.modality, group.identifier, onError))} />
        </div>
      ))}
      {looseDiskEntries(state.inventory).map((entry) => (
        <div key={`${entry.modality}\u0000${entry.name}`} className="flex items-center gap-2" data-testid="disk-file">
          {dot("var(--online)")}
          <Pill text={modalityLabel(entry.modality)} colour={pillColours.kind} />
          <span className="min-w-0 truncate text-[13px]">{entry.name}</span>
          <span className="ml-auto text-xs text-text-faint">{formatBytes(entry.sizeBytes)}</span>
          <RemoveAction onClick={() => remove((onError) => manager.deleteModel(entry.modality, entry.name, onError))} />
        </div>
      ))}
      <ErrorLine text={error} />
    </div>
  );
}

function RemoveFromAccount({ manager }: { manager: NodeManager }) {
  const [confirming, setConfirming] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // One removal at a time: a double click must not send a second reset.
  const removing = useRef(false);
  const [busy, setBusy] = useState(false);
  const { hostname } = manager;
  if (!confirming) {
    return (
      <div>
        <Button variant="danger" size="compact" onClick={() => setConfirming(true)}>
          Remove from account
        </Button>
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-2">
      <div className="text-xs text-text-muted">
        {`This deregisters ${hostname} from the coordinator and forgets its enrollment. Its downloaded models and history stay on its disk. This cannot be undone from here.`}
      </div>
      <div className="flex gap-2">
        <Button
          variant="danger-filled"
          size="compact"
          disabled={busy}
          onClick={() => {
            if (removing.current) return;
            removing.current = true;
            setBusy(true);
            setError(null);
            void manager.removeFromAccount((failure) => {
              removing.current = false;
              setBusy(false);
              setError(failure);
            });
          }}
        >
          {`Yes, remove ${hostname}`}
        </Button>
        <Button type="button" variant="bordered" size="form" onClick={() => setConfirming(false)}>
          Cancel
        </Button>
      </div>
      <ErrorLine text={error} />
    </div>
  );
}
