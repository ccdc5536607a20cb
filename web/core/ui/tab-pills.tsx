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
    <div className="flex flex-wrap gap-1.5" role="tablist">
      {tabs.map((tab) => (
        <button
          key={tab}
          type="button"
          role="tab"
          aria-selected={tab === selected}
          onClick={() => onSelect(tab)}
          className={cn(
            "rounded-md border border-transparent px-3.5 py-[7px] text-[13px] text-text-muted",
            tab === selected && "border-border bg-surface-raised font-medium text-text",
          )}
        >
          {tab}
        </button>
      ))}
    </div>
  );
}
