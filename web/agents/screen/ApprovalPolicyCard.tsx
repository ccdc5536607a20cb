import { useEffect } from "react";
import { usePolicySaver } from "@/core/display/policy";
import { approvalModes, type Approvals } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import { cn } from "@/core/ui/cn";
import { SectionCard } from "@/core/ui/small-parts";

const saverOperations = {
  currentPolicy: () => useAppStore.getState().sessions?.policy ?? null,
  reloadSessions: () => useAppStore.getState().loadSessions(),
};

// How much agent sessions on this device ask before acting. A change goes through the page-wide
// policy saver, so it never undoes another policy change saved at the same time.
export function ApprovalPolicyCard() {
  const policy = useAppStore((state) => state.sessions?.policy ?? null);
  const { save, failure } = usePolicySaver(saverOperations);

  useEffect(() => {
    const store = useAppStore.getState();
    if (store.sessionsAvailability === "loading") void store.loadSessions();
  }, []);

  if (policy === null) return null;
  const chosen = policy.approvals;
  const choose = (approvals: Approvals) => {
    if (approvals !== chosen) void save((current) => ({ ...current, approvals }));
  };

  return (
    <SectionCard className="flex flex-col gap-3">
      <div>
        <h2 className="text-[15px] font-semibold">When agents ask you</h2>
        <p className="text-[13px] text-text-muted">
          For every agent session started on this device. You can choose differently when you start a session.
        </p>
      </div>
      <div role="radiogroup" aria-label="When agents ask you" className="flex flex-col gap-1">
        {approvalModes.map((mode) => (
          <button
            key={mode.value}
            type="button"
            role="radio"
            aria-checked={mode.value === chosen}
            onClick={() => choose(mode.value)}
            className={cn(
              "flex items-start gap-3 rounded-md border border-transparent px-3 py-2 text-left",
              mode.value === chosen && "border-border bg-surface-raised",
            )}
          >
            <span
              className={cn("mt-1.5 size-2 shrink-0 rounded-full", mode.value === chosen ? "bg-violet" : "bg-text-faint/40")}
            />
            <span className="flex flex-col">
              <span className="text-[13px] font-medium">{mode.label}</span>
              <span className="text-xs text-text-muted">{mode.detail}</span>
            </span>
          </button>
        ))}
      </div>
      {failure && <p className="text-xs text-red">{failure}</p>}
    </SectionCard>
  );
}
