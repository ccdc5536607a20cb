// The sidebar's edge: drag to resize (stored when the drag ends), double click for the default
// width, arrow keys in 16-pixel steps.
import { useRef, type KeyboardEvent, type PointerEvent } from "react";
import { clampWidth, DEFAULT_WIDTH, MAX_WIDTH, MIN_WIDTH } from "./sidebarStorage";

const KEY_STEP = 16;

export interface ResizeHandleProps {
  width: number;
  /** Shows a width without remembering it (during a drag). */
  onPreview: (width: number) => void;
  /** Shows and remembers a width. */
  onCommit: (width: number) => void;
}

export function ResizeHandle({ width, onPreview, onCommit }: ResizeHandleProps) {
  const shown = useRef(width);
  shown.current = width;

  const startDrag = (event: PointerEvent<HTMLDivElement>) => {
    event.preventDefault();
    const handle = event.currentTarget;
    const pointer = event.pointerId;
    try {
      handle.setPointerCapture(pointer);
    } catch {
      // A pointer that is already gone cannot be captured; the drag still follows the window.
    }
    const startX = event.clientX;
    const startWidth = shown.current;
    let last = startWidth;
    const move = (moved: globalThis.PointerEvent) => {
      last = clampWidth(startWidth + (moved.clientX - startX));
      onPreview(last);
    };
    const up = () => {
      handle.removeEventListener("pointermove", move);
      handle.removeEventListener("pointerup", up);
      handle.removeEventListener("pointercancel", up);
      onCommit(last);
    };
    handle.addEventListener("pointermove", move);
    handle.addEventListener("pointerup", up);
    handle.addEventListener("pointercancel", up);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "ArrowLeft") onCommit(Math.max(MIN_WIDTH, width - KEY_STEP));
    else if (event.key === "ArrowRight") onCommit(Math.min(MAX_WIDTH, width + KEY_STEP));
    else return;
    event.preventDefault();
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label="Resize the sidebar"
      aria-valuenow={width}
      aria-valuemin={MIN_WIDTH}
      aria-valuemax={MAX_WIDTH}
      tabIndex={0}
      className="absolute top-0 -right-[3px] z-10 h-full w-1.5 cursor-col-resize outline-none hover:bg-border focus-visible:bg-border"
      onPointerDown={startDrag}
      onDoubleClick={() => onCommit(DEFAULT_WIDTH)}
      onKeyDown={onKeyDown}
    />
  );
}
