import { Button } from "./button";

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
        <Button
          key={choice.value}
          type="button"
          variant="toggle"
          size="segment"
          className="rounded-sm border border-transparent text-[11px] aria-pressed:border-border aria-pressed:font-medium"
          disabled={!enabled}
          aria-pressed={choice.value === quality}
          onClick={() => onPick(choice.value)}
        >
          {choice.label}
        </Button>
      ))}
      <span className="ml-auto text-[11px] text-text-faint">{hint(quality)}</span>
    </div>
  );
}
