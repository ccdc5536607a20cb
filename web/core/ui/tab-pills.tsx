import { cn } from "./cn";

export function TabPills({
  tabs,
  selected,
  onSelect,
}: {
  tabs: string[];
  selected: string;
  onSelect: (tab: string) => void;
}) {
  return (
    // One row: when the tabs outnumber the width it scrolls sideways rather than wrapping.
    <div className="flex gap-1 overflow-x-auto" role="tablist">
      {tabs.map((tab) => (
        <button
          key={tab}
          type="button"
          role="tab"
          aria-selected={tab === selected}
          onClick={() => onSelect(tab)}
          className={cn(
            "shrink-0 rounded-md border border-transparent px-3 py-[7px] text-[13px] whitespace-nowrap text-text-muted",
            tab === selected && "border-border bg-surface-raised font-medium text-text",
          )}
        >
          {tab}
        </button>
      ))}
    </div>
  );
}
