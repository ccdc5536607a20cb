// A one-line field that renames an item in place. Enter keeps the trimmed text, Escape keeps
// nothing, and leaving the field keeps the text only when it changed; the caller hears once.
import { useRef, useState } from "react";

export function InlineRenameField({
  initial,
  placeholder,
  onFinish,
}: {
  initial: string;
  placeholder?: string;
  /** The new name, or null for no change. */
  onFinish: (name: string | null) => void;
}) {
  const [text, setText] = useState(initial);
  const finished = useRef(false);
  const finish = (name: string | null) => {
    if (finished.current) return;
    finished.current = true;
    onFinish(name);
  };
  return (
    <input
      autoFocus
      value={text}
      maxLength={60}
      placeholder={placeholder}
      aria-label="Name"
      onChange={(event) => setText(event.target.value)}
      onFocus={(event) => event.currentTarget.select()}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          finish(text.trim());
        } else if (event.key === "Escape") {
          event.preventDefault();
          finish(null);
        }
      }}
      onBlur={() => finish(text.trim() === initial.trim() ? null : text.trim())}
      className="w-full rounded-md border border-border bg-background px-2 py-1 text-[12.5px] text-text outline-none focus:border-text-faint"
    />
  );
}
