// The "Runtimes" page: what is installed on this device, what is recommended, and the rest.
import { useState } from "react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { AddEndpointDialog } from "./AddEndpointDialog";
import { RuntimeCard } from "./RuntimeCard";
import { RuntimeInstallDialog } from "./RuntimeInstallDialog";
import { groupRuntimes } from "./runtimeTexts";
import { useRuntimesLoaded } from "./useRuntimesLoaded";
import type { Provider } from "@/core/records/runtimes";

function Cards({ runtimes, onInstall }: { runtimes: Provider[]; onInstall: (name: string) => void }) {
  return runtimes.map((runtime) => <RuntimeCard key={runtime.name} runtime={runtime} onInstall={() => onInstall(runtime.name)} />);
}

export function RuntimesPanel() {
  const availability = useRuntimesLoaded();
  const runtimes = useAppStore((s) => s.runtimes);
  const [installing, setInstalling] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [moreOpen, setMoreOpen] = useState(false);

  if (availability === "missing") {
    return <p className="text-[13px] text-text-muted">This device’s Tesselyn is older than runtimes — update it to see and share them here.</p>;
  }
  if (availability === "loading") return <p className="text-[13px] text-text-muted">Looking at this device…</p>;

  const groups = groupRuntimes(runtimes);
  return (
    <div className="flex flex-col gap-6">
      <section className="flex flex-col gap-3" aria-label="On this device">
        <div className="flex items-start gap-4">
          <div className="flex flex-1 flex-col gap-1">
            <h2 className="text-[15px] font-semibold">On this device</h2>
            <p className="text-xs text-text-muted">
              Shared runtimes are usable from your other devices and by every agent, by their computer/model names.
            </p>
          </div>
          <Button size="sm" variant="outline" onClick={() => setAdding(true)}>
            Add endpoint
          </Button>
        </div>
        {groups.here.length === 0 ? (
          <p className="text-[13px] text-text-muted">No runtime is installed here yet.</p>
        ) : (
          <Cards runtimes={groups.here} onInstall={setInstalling} />
        )}
      </section>
      {groups.recommended.length > 0 && (
        <section className="flex flex-col gap-3" aria-label="Recommended">
          <h2 className="text-[15px] font-semibold">Recommended</h2>
          <Cards runtimes={groups.recommended} onInstall={setInstalling} />
        </section>
      )}
      {groups.more.length > 0 && (
        <section className="flex flex-col gap-3">
          <Button variant="ghost" size="sm" className="w-fit" aria-expanded={moreOpen} onClick={() => setMoreOpen(!moreOpen)}>
            {`${moreOpen ? "Hide" : "Show"} ${groups.more.length} more runtimes`}
          </Button>
          {moreOpen && <Cards runtimes={groups.more} onInstall={setInstalling} />}
        </section>
      )}
      {installing !== null && <RuntimeInstallDialog name={installing} onClose={() => setInstalling(null)} />}
      {adding && <AddEndpointDialog onClose={() => setAdding(false)} />}
    </div>
  );
}
