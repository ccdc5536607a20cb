import { cn } from "./cn";

export type Quality = "fast" | "balanced" | "best";

const choices: { value: Quality; label: string }[] = [
  { value: "fast", label: "Fast" },
  { value: "balanced", label: "Balanced" },
  { value: "best", label: "Best" },
];

function hint(quality: Quality): string {
  if (quality === "fast") return "a rough draft in the least time";
  if (quality === "best") return "the model takes its time";
  return "the model's sweet spot";
}

export function QualityPicker({
  quality,
  enabled,
  onPick,
}: {
  quality: Quality;
  enabled: boolean;
  onPick: (quality: Quality) => void;
}) {
  return (
    <div className="flex items-center gap-1.5">
      <span className="mr-1 text-[11px] text-text-faint">quality</span>
      {choices.map((choice) => (
        <button
          key={choice.value}
          type="button"
          disabled={!enabled}
          aria-pressed={choice.value === quality}
          onClick={() => onPick(choice.value)}
          className={cn(
            "rounded-sm border border-transparent px-2.5 py-1 text-[11px] text-text-muted disabled:opacity-50",
            choice.value === quality && "border-border bg-surface-raised font-medium text-text",
          )}
        >
          {choice.label}
        </button>
      ))}
      <span className="ml-auto text-[11px] text-text-faint">{hint(quality)}</span>
    </div>
  );
}
