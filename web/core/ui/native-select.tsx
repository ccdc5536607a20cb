// The system's own select over `<option>` children. A value that none of its options has would
// otherwise show the first option while the screen keeps (and later sends) the value it holds:
// here it shows the placeholder, an empty line when none is given, until the user chooses.
import { Children, isValidElement, type ReactNode } from "react";

/** What a select offers: its options, or the plain names it lists. */
export type Offered = readonly (string | { value: string })[];

/** Whether `value` is one of those a select offers. */
export function hasOption(offered: Offered, value: string): boolean {
  return offered.some((entry) => (typeof entry === "string" ? entry : entry.value) === value);
}

/**
 * The value a select shows and its screen sends: `value` while the select offers it, else `none`
 * (by default the placeholder's empty value), so that a value the list no longer holds is never
 * sent unseen.
 */
export function offeredChoice(value: string, offered: Offered, none = ""): string {
  return hasOption(offered, value) ? value : none;
}

/** The values of the `<option>` elements among `children`, inside groups and fragments too. */
export function optionValues(children: ReactNode, into = new Set<string>()): Set<string> {
  Children.forEach(children, (child) => {
    if (!isValidElement<{ value?: unknown; children?: ReactNode }>(child)) return;
    if (child.type === "option") {
      const { value, children: text } = child.props;
      // An option without a value is chosen by its text, as the browser does.
      if (value !== undefined) into.add(String(value));
      else if (typeof text === "string" || typeof text === "number") into.add(String(text));
    } else optionValues(child.props.children, into);
  });
  return into;
}

// The placeholder's value is "" (nothing chosen), unless an option has that value itself.
const PLACEHOLDER_VALUE = "\u2063placeholder\u2063";

export interface NativeSelectProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** Shown, and not choosable, while the value is none of the options'. */
  placeholder?: string;
  disabled?: boolean;
  className?: string;
  children: ReactNode;
}

export function NativeSelect({ label, value, onChange, placeholder, disabled, className, children }: NativeSelectProps) {
  const values = optionValues(children);
  const known = values.has(value);
  const placeholderValue = values.has("") ? PLACEHOLDER_VALUE : "";
  return (
    <select
      data-slot="native-select"
      aria-label={label}
      value={known ? value : placeholderValue}
      disabled={disabled}
      onChange={(event) => {
        if (event.target.value !== placeholderValue) onChange(event.target.value);
      }}
      className={className}
    >
      {(placeholder !== undefined || !known) && (
        <option value={placeholderValue} disabled>
          {placeholder ?? ""}
        </option>
      )}
      {children}
    </select>
  );
}
