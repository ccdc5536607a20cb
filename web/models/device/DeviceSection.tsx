// A device page section: an upper-case heading over a bordered box whose rows are divided by lines.
import type { ReactNode } from "react";

export function DeviceSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2" aria-label={title}>
      <h2 className="text-xs font-medium tracking-wider text-text-faint uppercase">{title}</h2>
      <div className="flex flex-col divide-y divide-border overflow-hidden rounded-lg border">{children}</div>
    </section>
  );
}
