// This device's models: what it downloads and holds, and the set-up of each modality.
import { useEffect, useRef, useState } from "react";
import { modalityLabel, modalityOrder } from "@/core/display/vocabulary";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { TabPills } from "@/core/ui/tab-pills";
import { RuntimeModelSections } from "../runtimes/RuntimeModelSections";
import { DownloadedModelsPanel } from "../setup/DownloadedModelsPanel";
import { ModalityTabCard } from "../setup/ModalityTabCard";

const DOWNLOADED = "Downloaded";

export function ThisDeviceModelsTab() {
  const refreshModels = useAppStore((state) => state.refreshModels);
  const refreshSetup = useAppStore((state) => state.refreshSetup);
  const refreshModelCatalog = useAppStore((state) => state.refreshModelCatalog);
  const beginModalitySetup = useAppStore((state) => state.beginModalitySetup);
  const catalogRefreshing = useAppStore((state) => state.catalogRefreshing);
  const [tab, setTab] = useState(DOWNLOADED);
  const labels = modalityOrder.map(modalityLabel);
  const modality = modalityOrder[labels.indexOf(tab)];

  useEffect(() => {
    void refreshModels();
    void refreshSetup();
    void refreshModelCatalog();
  }, [refreshModels, refreshSetup, refreshModelCatalog]);

  const [serveError, setServeError] = useState<string | null>(null);
  const starting = useRef(false);
  // The modality's tab opens once its set-up has started; a refused start stays here and says why.
  const serve = async (served: string, fileName: string) => {
    if (starting.current) return;
    starting.current = true;
    setServeError(null);
    let refused: string | null = null;
    await beginModalitySetup(served, fileName, (error) => (refused = error));
    starting.current = false;
    if (refused === null) setTab(modalityLabel(served));
    else setServeError(refused);
  };

  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-start gap-3">
        <div className="min-w-0 flex-1">
          <TabPills tabs={[DOWNLOADED, ...labels]} selected={tab} onSelect={setTab} />
        </div>
        <Button type="button" variant="muted" size="inline" disabled={catalogRefreshing} onClick={() => void refreshModelCatalog()}>
          {catalogRefreshing ? "refreshing…" : "refresh"}
        </Button>
      </div>
      {modality === undefined ? (
        <>
          <RuntimeModelSections />
          {serveError && <div className="text-xs text-red">{serveError}</div>}
          <DownloadedModelsPanel onServe={(served, fileName) => void serve(served, fileName)} />
        </>
      ) : (
        <ModalityTabCard modality={modality} />
      )}
    </div>
  );
}
