// Pictures played one after another as a clip, 16 a second and from the start again after the
// last; a click stops or resumes them.
import { useEffect, useState } from "react";
import { WithPlayMark, type StoppedLook } from "./PlayMark";

export const frameInterval = 1000 / 16;

export function FlipBook({
  frames,
  label,
  className,
  look = "plain",
  onUndecodable,
}: {
  /** The pictures' addresses, in their order. */
  frames: readonly string[];
  label: string;
  className: string;
  look?: StoppedLook;
  /** Called with a frame's address when the window cannot decode it. */
  onUndecodable?: (frame: string) => void;
}) {
  const [shown, setShown] = useState(0);
  const [paused, setPaused] = useState(false);
  useEffect(() => {
    if (paused || frames.length < 2) return;
    const timer = setInterval(() => setShown((i) => (i + 1) % frames.length), frameInterval);
    return () => clearInterval(timer);
  }, [paused, frames.length]);
  const frame = frames[shown % frames.length];
  return (
    <WithPlayMark look={look} stopped={paused}>
      <img
        className={className}
        src={frame}
        alt={label}
        data-testid="flip-book"
        data-paused={paused || undefined}
        onClick={() => setPaused((p) => !p)}
        onError={() => frame !== undefined && onUndecodable?.(frame)}
      />
    </WithPlayMark>
  );
}
