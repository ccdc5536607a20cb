// The figures of one answer: tokens, speed and how much of the context the prompt filled.
import type { ChatUsage } from "@/core/store/chat/chatEntries";

const grouped = (value: number) => value.toLocaleString();

export function usageParts(usage: ChatUsage): string[] {
  const parts: string[] = [];
  if (usage.totalTokens > 0) parts.push(`${grouped(usage.totalTokens)} tokens`);
  if (usage.tokensPerSecond !== undefined) parts.push(`${usage.tokensPerSecond.toFixed(1)} tok/s`);
  if (usage.contextTokens !== undefined && usage.contextTokens > 0 && usage.promptTokens > 0) {
    const percent = Math.round((usage.promptTokens / usage.contextTokens) * 100);
    parts.push(`context ${percent}% of ${(usage.contextTokens / 1000).toFixed(0)}k`);
  }
  return parts;
}

export function usageTooltip(usage: ChatUsage): string {
  const rate = usage.promptTokensPerSecond === undefined ? "" : ` at ${usage.promptTokensPerSecond.toFixed(0)} tok/s`;
  return `${grouped(usage.promptTokens)} prompt${rate}, ${grouped(usage.completionTokens)} generated`;
}

export function UsageLine({ usage }: { usage: ChatUsage }) {
  const parts = usageParts(usage);
  if (parts.length === 0) return null;
  return (
    <div className="text-[11px] text-text-faint tabular-nums" title={usageTooltip(usage)} data-testid="usage-line">
      {parts.join(" · ")}
    </div>
  );
}
