// The compact bordered button that model and device widgets use for their actions.
import type { ReactNode } from "react";

export function SmallAction({
  label,
  onClick,
  disabled = false,
  title,
}: {
  label: ReactNode;
  onClick: () => void;
  disabled?: boolean;
  title?: string;
}) {
  return (
    <button type="button" className="small-action no-select disabled:text-text-faint" onClick={onClick} disabled={disabled} title={title}>
      {label}
    </button>
  );
}
