// The orbit viewer of a 3D model (a GLB file). The drawing code and three.js load on demand, the
// first time a model is shown, so screens without a model never fetch them.
//
// The browser keeps only so many drawing contexts alive (about sixteen) and takes the oldest
// away beyond that, which would leave earlier viewers blank on a screen with many models. So a
// viewer draws only while it is near the visible part of the page, and one whose context is
// taken away anyway starts again.
import { useEffect, useRef, useState, type RefObject } from "react";
import type { ViewerState } from "./glbScene";

export const GLB_FAILED_TEXT = "this window could not read the model — save a copy and open it in a glTF viewer";

function backdropColour(): string {
  return getComputedStyle(document.documentElement).getPropertyValue("--glb-backdrop").trim() || "#101013";
}

/** How far outside the visible part of the page a viewer still draws: scrolling a little shows it at once. */
const NEAR_SIGHT = "320px 0px";

/** Whether the element is near the visible part of the page; always, where the browser cannot tell. */
function useNearSight(element: RefObject<HTMLElement | null>): boolean {
  const [near, setNear] = useState(() => typeof IntersectionObserver === "undefined");
  useEffect(() => {
    if (typeof IntersectionObserver === "undefined" || element.current === null) return;
    const observer = new IntersectionObserver((seen) => setNear(seen.at(-1)?.isIntersecting ?? false), { rootMargin: NEAR_SIGHT });
    observer.observe(element.current);
    return () => observer.disconnect();
  }, [element]);
  return near;
}

export function GlbViewer({ bytes }: { bytes: Blob | Uint8Array }) {
  const box = useRef<HTMLDivElement>(null);
  const [state, setState] = useState<ViewerState>("loading");
  const nearSight = useNearSight(box);
  // Raised when the browser took the context of a shown model: the viewer starts again.
  const [losses, setLosses] = useState(0);

  useEffect(() => {
    setState("loading");
    if (!nearSight) return;
    let tornDown = false;
    let stop: (() => void) | null = null;
    import("./glbScene").then(
      ({ startGlbView }) => {
        if (tornDown || box.current === null) return;
        stop = startGlbView(
          box.current,
          bytes,
          backdropColour(),
          (next) => {
            if (!tornDown) setState(next);
          },
          () => {
            if (!tornDown) setLosses((count) => count + 1);
          },
        );
      },
      () => {
        if (!tornDown) setState("failed");
      },
    );
    return () => {
      tornDown = true;
      stop?.();
    };
  }, [bytes, nearSight, losses]);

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
