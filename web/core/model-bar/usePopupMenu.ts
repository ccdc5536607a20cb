// An anchored pop-up menu's open state: a press outside the anchor closes it, and so does
// Escape, which also puts the focus back on the anchor's first button.
import { useEffect, useRef, useState, type Dispatch, type RefObject, type SetStateAction } from "react";

export interface PopupMenu<E extends HTMLElement> {
  open: boolean;
  setOpen: Dispatch<SetStateAction<boolean>>;
  anchor: RefObject<E | null>;
}

export function usePopupMenu<E extends HTMLElement = HTMLDivElement>(): PopupMenu<E> {
  const [open, setOpen] = useState(false);
  const anchor = useRef<E | null>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (anchor.current && event.target instanceof Node && !anchor.current.contains(event.target)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      setOpen(false);
      anchor.current?.querySelector("button")?.focus();
    };
    document.addEventListener("mousedown", onPress);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("keydown", onKey);
    };
  }, [open]);

  return { open, setOpen, anchor };
}
