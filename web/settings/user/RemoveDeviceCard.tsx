// Taking this device off the account, after one confirming step.
import { useState } from "react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";

type Removal = "disconnect" | "everything";

export function RemoveDeviceCard() {
  const [removal, setRemoval] = useState<Removal | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const choose = (chosen: Removal) => {
    setError(null);
    setRemoval(chosen);
  };
  const confirm = () => {
    if (busy || !removal) return;
    setBusy(true);
    setError(null);
    void useAppStore.getState().removeThisDevice(removal === "everything", (failure) => {
      // Called only on failure: on success the store is reset and the gate leaves this page.
      setBusy(false);
      setRemoval(null);
      setError(failure);
    });
  };
  return (
    <div className="section-card flex flex-col gap-2 border-red/40">
      <div className="text-[11px] font-medium text-red">Remove this device</div>
      <div className="text-xs text-text-muted">
        Take this device off your account, so it no longer shows on your other devices. Do this before uninstalling — uninstalling alone leaves
        it listed as offline.
      </div>
      {removal === null ? (
        <>
          <div className="flex flex-wrap gap-2">
            <Button variant="danger" size="compact" onClick={() => choose("disconnect")}>
              Disconnect this device
            </Button>
            <Button variant="danger-filled" size="compact" onClick={() => choose("everything")}>
              Remove everything
            </Button>
          </div>
          <div className="text-[11px] text-text-faint">
            Disconnect keeps your downloaded models and chat history on disk. Remove everything deletes them too, for a clean slate.
          </div>
        </>
      ) : (
        <>
          <div className="text-[13px]">
            {removal === "everything"
              ? "This deregisters the device and deletes all local data — models, history, and engines. This cannot be undone."
              : "This deregisters the device and forgets the enrollment. Downloaded models and history stay on disk."}
          </div>
          <div className="flex flex-wrap gap-2">
            <Button variant="danger-filled" size="compact" onClick={confirm}>
              {busy ? "Removing…" : removal === "everything" ? "Yes, remove everything" : "Yes, disconnect"}
            </Button>
            <Button type="button" variant="raised" size="form" disabled={busy} onClick={() => setRemoval(null)}>
              Cancel
            </Button>
          </div>
        </>
      )}
      {error && <div className="mt-2 text-xs text-red">{error}</div>}
    </div>
  );
}
