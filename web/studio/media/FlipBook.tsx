// Pictures played one after another as a clip, 16 a second and from the start again after the
// last; a click stops or resumes them. Pictures the window cannot decode drop out of the clip.
import { useEffect, useState, type ReactNode } from "react";
import { WithPlayMark, type StoppedLook } from "./PlayMark";

export const frameInterval = 1000 / 16;

export function FlipBook({
  frames: given,
  label,
  className,
  look = "plain",
  whenNoneDecodes,
}: {
  /** The pictures' addresses, in their order. */
  frames: readonly string[];
  label: string;
  className: string;
  look?: StoppedLook;
  /** Shown in place of the clip once the window has failed to decode every picture. */
  whenNoneDecodes: ReactNode;
}) {
  const [undecodable, setUndecodable] = useState<ReadonlySet<string>>(new Set());
  const frames = given.filter((frame) => !undecodable.has(frame));
  const [shown, setShown] = useState(0);
  const [paused, setPaused] = useState(false);
  useEffect(() => {
    if (paused || frames.length < 2) return;
    const timer = setInterval(() => setShown((i) => (i + 1) % frames.length), frameInterval);
    return () => clearInterval(timer);
  }, [paused, frames.length]);
  if (frames.length === 0) return whenNoneDecodes;
  const frame = frames[shown % frames.length]!;
  return (
    <WithPlayMark look={look} stopped={paused}>
      <img
        className={className}
        src={frame}
        alt={label}
        data-testid="flip-book"
        data-paused={paused || undefined}
        onClick={() => setPaused((p) => !p)}
        onError={() => setUndecodable((known) => new Set(known).add(frame))}
      />
    </WithPlayMark>
  );
}
