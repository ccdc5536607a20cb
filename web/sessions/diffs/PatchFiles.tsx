// The files of a unified patch that a permission request carries.
import { useMemo } from "react";
import { parseUnifiedPatch } from "@/sessions/transcript";
import { LineCounts, PathButton } from "./DiffView";
import { HunksView } from "./HunksView";

export function PatchFiles({ patch }: { patch: string }) {
  const files = useMemo(() => parseUnifiedPatch(patch), [patch]);
  return (
    <>
      {files.map((file, index) => (
        <div key={index} className="overflow-hidden rounded-md border border-border">
          <div className="flex items-center gap-2 border-b border-border px-2 py-1">
            <PathButton path={file.path} fallback="patch" />
            <LineCounts hunks={file.hunks} />
          </div>
          <HunksView hunks={file.hunks} />
        </div>
      ))}
    </>
  );
}
