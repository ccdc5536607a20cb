// Installs a runtime through its plan and follows the job: once started, the runtimes are read
// again 1.5 s after the previous read ended, for as long as the job runs.
import { useEffect, useState } from "react";
import { apiInstallProvider } from "@/core/api/runtimes";
import { InstallPlanDialog } from "@/core/install-plan/install-plan-dialog";
import { useAppStore } from "@/core/store";

export const INSTALL_RELOAD_MS = 1_500;

export function RuntimeInstallDialog({ name, onClose }: { name: string; onClose: () => void }) {
  const runtime = useAppStore((s) => s.runtimes.find((r) => r.name === name));
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  const [started, setStarted] = useState(false);
  const [reloads, setReloads] = useState(0);
  const running = started && runtime?.install?.phase === "running";

  useEffect(() => {
    if (!running) return;
    let alive = true;
    const timer = setTimeout(() => {
      void loadRuntimes().finally(() => alive && setReloads((n) => n + 1));
    }, INSTALL_RELOAD_MS);
    return () => {
      alive = false;
      clearTimeout(timer);
    };
  }, [running, reloads, loadRuntimes]);

  if (!runtime?.installPlan) return null;
  return (
    <InstallPlanDialog
      title={`Install ${runtime.displayName}`}
      plan={runtime.installPlan}
      job={runtime.install}
      onRun={async () => {
        await apiInstallProvider(runtime.name);
        setStarted(true);
        await loadRuntimes();
      }}
      onClose={onClose}
    />
  );
}
