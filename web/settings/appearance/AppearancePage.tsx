// What the window shows: for now the switch of the GPU status bar. The router frames it.
import { useAppStore } from "@/core/store";
import { SectionCard } from "@/core/ui/small-parts";
import { Switch } from "@/core/ui/switch";

export function AppearancePage() {
  const on = useAppStore((s) => s.showGpuStatusBar);
  const setOn = useAppStore((s) => s.setShowGpuStatusBar);
  return (
    <SectionCard className="flex items-center gap-4">
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <div className="text-[13px] font-medium">GPU status bar</div>
        <div className="text-xs text-text-muted">
          One combined live readout along the bottom of the window, summed over the cards serving models.
        </div>
      </div>
      <Switch look="toggle" checked={on} onCheckedChange={setOn} aria-label="GPU status bar" />
    </SectionCard>
  );
}
