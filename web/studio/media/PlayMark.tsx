// What a stopped clip shows in its middle; clicks go through it to the clip.
import type { ReactNode } from "react";

/** Whether a stopped clip shows the play mark over itself. */
export type StoppedLook = "plain" | "playMark";

export function WithPlayMark({ look, stopped, children }: { look: StoppedLook; stopped: boolean; children: ReactNode }) {
  if (look === "plain") return children;
  return (
    <div className="relative mx-auto w-fit max-w-full">
      {children}
      {stopped && (
        <span
          aria-hidden
          data-testid="play-mark"
          className="pointer-events-none absolute top-1/2 left-1/2 -translate-x-1/2 -translate-y-1/2 rounded-[10px] bg-scrim px-4 py-2.5 text-[18px]"
        >
          ▶
        </span>
      )}
    </div>
  );
}
