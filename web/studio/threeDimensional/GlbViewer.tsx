// The orbit viewer of a 3D model (a GLB file). The drawing code and three.js load on demand, the
// first time a model is shown, so screens without a model never fetch them.
import { useEffect, useRef, useState } from "react";
import type { ViewerState } from "./glbScene";

export const GLB_FAILED_TEXT = "this window could not read the model — save a copy and open it in a glTF viewer";

function backdropColour(): string {
  return getComputedStyle(document.documentElement).getPropertyValue("--glb-backdrop").trim() || "#101013";
}

export function GlbViewer({ bytes }: { bytes: Blob | Uint8Array }) {
  const box = useRef<HTMLDivElement>(null);
  const [state, setState] = useState<ViewerState>("loading");

  useEffect(() => {
    setState("loading");
    let tornDown = false;
    let stop: (() => void) | null = null;
    import("./glbScene").then(
      ({ startGlbView }) => {
        if (tornDown || box.current === null) return;
        stop = startGlbView(box.current, bytes, backdropColour(), (next) => {
          if (!tornDown) setState(next);
        });
      },
      () => {
        if (!tornDown) setState("failed");
      },
    );
    return () => {
      tornDown = true;
      stop?.();
    };
  }, [bytes]);

  return (
    <div
      ref={box}
      data-testid="glb-viewer"
      data-state={state}
      className="relative h-[320px] select-none overflow-hidden rounded-[10px] border border-border"
      style={{ background: "var(--glb-backdrop, #101013)" }}
    >
      {state === "loading" && (
        <div className="pointer-events-none absolute inset-0 flex items-center justify-center text-[12px] text-text-faint">rendering…</div>
      )}
      {state === "failed" && (
        <div className="pointer-events-none absolute inset-0 flex items-center justify-center px-6 text-center text-[12px] text-text-faint">
          {GLB_FAILED_TEXT}
        </div>
      )}
      {state === "ready" && (
        <div className="pointer-events-none absolute right-2.5 bottom-2 text-[11px] text-text-faint">drag to turn · scroll to zoom</div>
      )}
    </div>
  );
}
