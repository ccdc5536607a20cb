// How full the agent's context is, and what the session has cost so far.
import { contextFraction, tokenCount, type SessionUsage } from "@/sessions/transcript";
import { cn } from "@/core/ui/cn";

export const CONTEXT_WARNING = 0.85;

function formatCost(cost: NonNullable<SessionUsage["cost"]>): string {
  try {
    return new Intl.NumberFormat(undefined, { style: "currency", currency: cost.currency || "USD" }).format(cost.amount);
  } catch {
    return `${cost.amount.toFixed(2)} ${cost.currency}`;
  }
}

export function usageTooltip(usage: SessionUsage): string {
  const fraction = contextFraction(usage);
  const parts: string[] = [];
  if (fraction !== null) parts.push(`${Math.round(fraction * 100)}% of the context — ${tokenCount(usage.used)} of ${tokenCount(usage.size)} tokens`);
  if (usage.cost !== null) parts.push(`${formatCost(usage.cost)} so far`);
  const warning = fraction !== null && fraction >= CONTEXT_WARNING ? " · the agent will compact or forget soon" : "";
  return parts.join(" · ") + warning;
}

export function ContextUsageMeter({ usage }: { usage: SessionUsage | null }) {
  if (usage === null) return null;
  const fraction = contextFraction(usage);
  if (fraction === null && usage.cost === null) return null;
  const warn = fraction !== null && fraction >= CONTEXT_WARNING;
  const radius = 6;
  const circumference = 2 * Math.PI * radius;
  return (
    <span title={usageTooltip(usage)} data-warning={warn} className={cn("flex items-center gap-1.5 text-xs", warn ? "text-amber" : "text-text-muted")}>
      {fraction !== null && (
        <>
          <svg viewBox="0 0 16 16" className="size-4" aria-hidden="true">
            <circle cx="8" cy="8" r={radius} fill="none" stroke="currentColor" strokeOpacity="0.25" strokeWidth="2" />
            <circle
              cx="8"
              cy="8"
              r={radius}
              fill="none"
              stroke="currentColor"
              strokeWidth="2"
              strokeDasharray={`${circumference * fraction} ${circumference}`}
              transform="rotate(-90 8 8)"
            />
          </svg>
          {`${Math.round(fraction * 100)}%`}
        </>
      )}
      {usage.cost !== null && <span>{formatCost(usage.cost)}</span>}
    </span>
  );
}
