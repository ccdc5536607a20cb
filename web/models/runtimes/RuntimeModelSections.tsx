// On the models screen's "Downloaded" tab: the models of this device's own local servers.
import { useAppStore } from "@/core/store";
import { FaintNote, SectionCard } from "@/core/ui/small-parts";
import { RuntimeModelList } from "./RuntimeModelList";
import { useRuntimesLoaded } from "./useRuntimesLoaded";

export function RuntimeModelSections() {
  useRuntimesLoaded();
  const runtimes = useAppStore((s) => s.runtimes);
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  const shown = runtimes.filter((r) => !r.managed && r.runtimeClass === "inference" && (r.reachable || r.installed));
  if (shown.length === 0) return null;
  return (
    <div className="mb-4 flex flex-col gap-3">
      {shown.map((runtime) => (
        <SectionCard key={runtime.name} className="flex flex-col gap-2">
          <div className="flex items-baseline gap-2">
            <FaintNote text={`In ${runtime.displayName}`} />
            <span className="text-[11px] text-text-faint">
              {runtime.reachable ? "running" : "server off — choosing a model starts it"}
            </span>
          </div>
          <RuntimeModelList runtime={runtime} onChanged={loadRuntimes} />
        </SectionCard>
      ))}
    </div>
  );
}
