// The pieces every media screen is laid out with.
import type { ReactNode } from "react";
import { formatBytes } from "@/core/display/numbers";
import { cn } from "@/core/ui/cn";
import { EmptyFleetPanel } from "./EmptyFleetPanel";

export function StudioColumn({ children }: { children: ReactNode }) {
  return <div className="flex h-full min-h-0 flex-col px-7">{children}</div>;
}

export function StudioEmptyState({ title }: { title: string }) {
  return <EmptyFleetPanel title={title} />;
}

export function StudioIdleLine({ line, subline }: { line: string; subline: string }) {
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-1 text-center" data-testid="studio-idle">
      <div className="text-[15px] text-text-muted">{line}</div>
      <div className="text-[13px] text-text-faint">{subline}</div>
    </div>
  );
}

export function StudioResultList({ children }: { children: ReactNode }) {
  return <div className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto py-3" data-testid="studio-results">{children}</div>;
}

export function StudioCard({ children }: { children: ReactNode }) {
  return <div className="rounded-[12px] border border-border bg-surface p-4">{children}</div>;
}

export function StudioStatusLines({ status, error }: { status: string | null; error: string | null }) {
  return (
    <>
      {status !== null && <div className="text-[12px] text-text-muted">{status}</div>}
      {error !== null && <div className="text-[12px] text-[#F87171]" role="alert">{error}</div>}
    </>
  );
}

/** A small label in the studio's green: a file's kind, a voice. */
export function StudioPill({ children }: { children: ReactNode }) {
  return (
    <span className="shrink-0 rounded-full px-2 py-0.5 text-[11px]" style={{ color: "#34D399", background: "rgb(52 211 153 / 14%)" }}>
      {children}
    </span>
  );
}

/** A result's file name (or what stands for it), " · " and its size. */
export function StudioFileLine({ name, sizeBytes, className }: { name: string; sizeBytes: number; className?: string }) {
  return (
    <span className={cn("truncate text-[11px] text-text-faint", className)}>
      {name} · {formatBytes(sizeBytes)}
    </span>
  );
}
