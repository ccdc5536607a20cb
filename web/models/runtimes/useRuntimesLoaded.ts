// Views of the runtimes ask for them when shown, and again whenever a load ends without them.
import { useEffect } from "react";
import { useAppStore } from "@/core/store";

export function useRuntimesLoaded() {
  const availability = useAppStore((s) => s.runtimesAvailability);
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  useEffect(() => {
    if (availability !== "ready") void loadRuntimes();
  }, [availability, loadRuntimes]);
  return availability;
}
