// What a chat or media screen shows when no device of the account serves a model of its kind.
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";

export function EmptyFleetPanel({ title }: { title: string }) {
  const setScreen = useAppStore((s) => s.setScreen);
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-2 text-center" data-testid="empty-fleet-panel">
      <div className="text-[14px] text-text-muted">{title}</div>
      <div className="max-w-[420px] text-[12.5px] text-text-faint">
        Start a model from the list above, or download one in Settings › Models.
      </div>
      <Button type="button" variant="outline" size="sm" className="mt-1.5 text-[12.5px] font-normal" onClick={() => setScreen("models")}>
        Open Models
      </Button>
    </div>
  );
}
