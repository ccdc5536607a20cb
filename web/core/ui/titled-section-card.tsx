// A section card with an optional title and subtitle above its content.
import type { CSSProperties, ReactNode } from "react";
import { SectionCard } from "@/core/ui/small-parts";

export function TitledSectionCard({
  title,
  subtitle,
  children,
  style,
}: {
  title?: ReactNode;
  subtitle?: ReactNode;
  children?: ReactNode;
  style?: CSSProperties;
}) {
  const hasSubtitle = subtitle !== undefined && subtitle !== null && subtitle !== "";
  return (
    <SectionCard style={style}>
      {title !== undefined && (
        <div className="text-[15px] font-semibold" style={{ marginBottom: hasSubtitle ? 4 : 10 }}>
          {title}
        </div>
      )}
      {hasSubtitle && <div className="mb-2.5 text-xs text-text-muted">{subtitle}</div>}
      {children}
    </SectionCard>
  );
}
