// Small pieces several screens share: a section card, faint labels and a meter.
import type { CSSProperties, ReactNode } from "react";
import { cn } from "./cn";

export function SectionCard({
  children,
  style,
  className,
}: {
  children?: ReactNode;
  style?: CSSProperties;
  className?: string;
}) {
  return (
    <div className={cn("section-card", className)} style={style}>
      {children}
    </div>
  );
}

export function FaintNote({ text }: { text: ReactNode }) {
  return <div className="text-[11px] text-text-faint">{text}</div>;
}

export function Meter({ fraction, colour }: { fraction: number; colour: string }) {
  const shown = Number.isFinite(fraction) ? Math.min(1, Math.max(0, fraction)) : 0;
  return (
    <div className="meter-track">
      <div className="meter-fill" style={{ width: `${shown * 100}%`, background: colour }} />
    </div>
  );
}
