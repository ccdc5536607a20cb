import { useState, type ReactNode } from "react";
import { extractErrorText } from "@/core/display/errors";
import { Button } from "./button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "./dialog";

export interface ConfirmDialogProps {
  title: ReactNode;
  description: ReactNode;
  confirmLabel: ReactNode;
  onConfirm: () => Promise<unknown>;
  onClose: () => void;
}

// Asks before something that cannot be undone. Open while mounted; it cannot be dismissed while
// the confirmed action runs, and a failure keeps it open with the daemon's own words.
export function ConfirmDialog({ title, description, confirmLabel, onConfirm, onClose }: ConfirmDialogProps) {
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);

  async function confirm() {
    setRunning(true);
    setError(null);
    try {
      await onConfirm();
    } catch (failure) {
      setError(extractErrorText(failure));
      setRunning(false);
      return;
    }
    onClose();
  }

  return (
    <Dialog
      open
      onOpenChange={(open) => {
        if (!open && !running) onClose();
      }}
    >
      <DialogContent className="sm:max-w-[28rem]">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        {error && <p className="text-xs text-red">{error}</p>}
        <DialogFooter>
          <Button variant="outline" disabled={running} onClick={() => !running && onClose()}>
            Cancel
          </Button>
          <Button variant="destructive" disabled={running} onClick={() => void confirm()}>
            {confirmLabel}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
