// One numbered step of the set-up guide, with its readiness, and the note for a list the daemon
// could not give.
import type { ReactNode } from "react";
import { Check } from "lucide-react";
import type { Availability } from "@/core/api/availability";
import { Card, CardDescription, CardHeader, CardTitle } from "@/core/ui/card";

export interface SetupGuideStepProps {
  number: number;
  ready: boolean;
  title: string;
  description: ReactNode;
  children?: ReactNode;
}

export function SetupGuideStep({ number, ready, title, description, children }: SetupGuideStepProps) {
  return (
    <Card data-testid={`guide-step-${number}`} data-ready={ready}>
      <CardHeader className="flex flex-row items-start gap-4">
        <div
          role="img"
          aria-label={ready ? "ready" : "not set up yet"}
          className="flex size-6 shrink-0 items-center justify-center rounded-full border text-xs"
          style={
            ready
              ? { borderColor: "var(--online)", color: "var(--online)", background: "color-mix(in srgb, var(--online) 15%, transparent)" }
              : { color: "var(--text-muted)" }
          }
        >
          {ready ? <Check className="size-3.5" /> : number}
        </div>
        <div className="flex min-w-0 flex-col gap-1">
          <CardTitle className="text-[15px]">{title}</CardTitle>
          <CardDescription>{description}</CardDescription>
        </div>
      </CardHeader>
      {children !== undefined && <div className="flex flex-col gap-3 px-6 pb-6 pl-[60px]">{children}</div>}
    </Card>
  );
}

export function AvailabilityNote({ availability, what }: { availability: Availability; what: string }) {
  const text =
    availability === "loading"
      ? `Looking for ${what}…`
      : availability === "ready"
        ? `No ${what} Tesselyn knows how to set up here.`
        : `This Tesselyn cannot list ${what} — update it, or see Settings.`;
  return <div className="text-xs text-text-faint">{text}</div>;
}

/** A bordered list of rows, as the agent and runtime steps show them. */
export function StepList({ children }: { children: ReactNode }) {
  return <div className="flex flex-col divide-y divide-border rounded-lg border border-border">{children}</div>;
}

export function StepListRow({ title, line, children }: { title: string; line: string; children?: ReactNode }) {
  return (
    <div className="flex items-center gap-2 px-3 py-2">
      <div className="flex min-w-0 flex-1 flex-col">
        <span className="truncate text-[13px]">{title}</span>
        <span className="text-[11px] text-text-faint">{line}</span>
      </div>
      {children}
    </div>
  );
}
