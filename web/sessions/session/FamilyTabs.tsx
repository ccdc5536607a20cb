// One pill per member of a session's family: the main session and its sub-agents.
import { sessionNeedsYou, type SessionSummary } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import { cn } from "@/core/ui/cn";

function dotColour(session: SessionSummary): string {
  if (sessionNeedsYou(session)) return "var(--amber)";
  if (session.state !== "running") return "var(--text-faint)";
  return session.working ? "var(--blue)" : "var(--online)";
}

export function FamilyTabs({ family, current }: { family: readonly SessionSummary[]; current: string }) {
  const showSession = useAppStore((s) => s.showSession);
  return (
    <div className="flex flex-wrap gap-1.5 px-7 pb-2" role="tablist" aria-label="Main session and sub-agents">
      {family.map((member) => {
        const selected = member.identifier === current;
        return (
          <button
            key={member.identifier}
            type="button"
            role="tab"
            aria-selected={selected}
            onClick={() => showSession({ node: member.node, identifier: member.identifier })}
            className={cn(
              "flex items-center gap-1.5 rounded-md border border-transparent px-3 py-1 text-xs text-text-muted",
              selected && "border-border bg-surface-raised font-medium text-text",
            )}
          >
            <span className="size-1.5 rounded-full" style={{ background: dotColour(member) }} />
            {member.parentIdentifier === "" ? "Main" : member.label || "Sub-agent"}
          </button>
        );
      })}
    </div>
  );
}
