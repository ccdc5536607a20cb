// Asks a runtime of this device to download a model by the name it knows it under.
import { useState } from "react";
import { apiPullModel } from "@/core/api/runtimes";
import type { Provider } from "@/core/records/runtimes";
import { Button } from "@/core/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/core/ui/dialog";
import { Input } from "@/core/ui/input";
import { ErrorLine } from "@/core/ui/error-line";
import { useDialogSubmit } from "../parts/shared";

export interface GetModelDialogProps {
  runtime: Pick<Provider, "name" | "displayName" | "pullHint">;
  onGet: () => void;
  onClose: () => void;
}

export function GetModelDialog({ runtime, onGet, onClose }: GetModelDialogProps) {
  const [name, setName] = useState("");
  const { busy, error, submit } = useDialogSubmit(() => {
    onGet();
    onClose();
  });
  const hint = runtime.pullHint;
  const placeholder = hint === "" ? "model name" : hint.split(",")[0]!;
  const ready = !busy && name.trim() !== "";

  const get = () => ready && submit(() => apiPullModel(runtime.name, name.trim()));

  return (
    <Dialog open onOpenChange={(open) => !open && !busy && onClose()}>
      <DialogContent className="sm:max-w-[30rem]">
        <DialogHeader>
          <DialogTitle>{`Get a model into ${runtime.displayName}`}</DialogTitle>
          <DialogDescription>
            {`Type or paste its name as ${runtime.displayName} writes it${hint === "" ? "" : ` — ${hint}`}. ` +
              `The download runs in ${runtime.displayName}; its progress shows here and on your other devices.`}
          </DialogDescription>
        </DialogHeader>
        <Input
          autoFocus
          aria-label="Model name"
          value={name}
          placeholder={placeholder}
          onChange={(e) => setName(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter") void get();
          }}
        />
        <ErrorLine text={error} />
        <DialogFooter>
          <Button variant="outline" disabled={busy} onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={!ready} onClick={() => void get()}>
            Get it
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
