import {
  useLayoutEffect,
  useRef,
  type ClipboardEvent,
  type KeyboardEvent,
  type Ref,
} from "react";

export interface ComposerFieldProps {
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  maxLines: number;
  enabled?: boolean;
  onSubmit?: () => void;
  // Returning true means the key was handled and its default action must not happen.
  onKey?: (event: KeyboardEvent<HTMLTextAreaElement>) => boolean;
  onPaste?: (event: ClipboardEvent<HTMLTextAreaElement>) => void;
  fieldRef?: Ref<HTMLTextAreaElement>;
}

const lineHeight = 21;
const padding = 26;

function assignRef<T>(ref: Ref<T> | undefined, value: T) {
  if (typeof ref === "function") ref(value);
  else if (ref) ref.current = value;
}

// A one-row text area that grows with its text up to a number of lines, then scrolls.
export function ComposerField({
  value,
  onChange,
  placeholder,
  maxLines,
  enabled = true,
  onSubmit,
  onKey,
  onPaste,
  fieldRef,
}: ComposerFieldProps) {
  const field = useRef<HTMLTextAreaElement | null>(null);

  useLayoutEffect(() => {
    const element = field.current;
    if (!element) return;
    const limit = lineHeight * maxLines + padding;
    element.style.height = "auto";
    const content = element.scrollHeight;
    element.style.height = `${Math.min(content, limit)}px`;
    element.style.overflowY = content > limit ? "auto" : "hidden";
  }, [value, maxLines]);

  function handleKey(event: KeyboardEvent<HTMLTextAreaElement>) {
    if (onKey?.(event)) {
      event.preventDefault();
      return;
    }
    // Enter that confirms an input-method composition is not a submit.
    if (event.key === "Enter" && !event.shiftKey && !event.nativeEvent.isComposing && onSubmit) {
      event.preventDefault();
      onSubmit();
    }
  }

  return (
    <textarea
      ref={(element) => {
        field.current = element;
        assignRef(fieldRef, element);
      }}
      className="composer-field"
      rows={1}
      value={value}
      placeholder={placeholder}
      disabled={!enabled}
      onChange={(event) => onChange(event.target.value)}
      onKeyDown={handleKey}
      onPaste={onPaste}
    />
  );
}
