import { useState, type ReactNode } from "react";
import { errorMessageOr } from "@/core/display/errors";
import { saveFile } from "../host/files";
import { Button } from "./button";

export interface SaveCopyButtonProps {
  fileName: string;
  getBlob: () => Promise<Blob>;
  label?: ReactNode;
}

export function SaveCopyButton({ fileName, getBlob, label = "Save a copy…" }: SaveCopyButtonProps) {
  const [status, setStatus] = useState("");

  async function save() {
    let blob: Blob;
    try {
      blob = await getBlob();
    } catch (error) {
      setStatus(errorMessageOr(error, "could not save"));
      return;
    }
    // A cancelled dialog leaves no status behind.
    setStatus((await saveFile(fileName, blob)) ?? "");
  }

  return (
    <div className="flex items-center gap-2">
      {status && <span className="text-[11px] text-text-faint">{status}</span>}
      <Button type="button" variant="raised" size="chip" onClick={() => void save()}>
        {label}
      </Button>
    </div>
  );
}
