// A silent clip that plays at once and loops; a click pauses or resumes it.
import { useState } from "react";
import { WithPlayMark, type StoppedLook } from "./PlayMark";

export function LoopingVideo({
  src,
  className,
  label,
  look = "plain",
  onUndecodable,
}: {
  src: string;
  className: string;
  label?: string;
  look?: StoppedLook;
  /** Called when the window cannot decode the clip. */
  onUndecodable?: () => void;
}) {
  const [paused, setPaused] = useState(false);
  return (
    <WithPlayMark look={look} stopped={paused}>
      <video
        className={className}
        src={src}
        aria-label={label}
        autoPlay
        loop
        muted
        playsInline
        onPlay={() => setPaused(false)}
        onPause={() => setPaused(true)}
        onError={onUndecodable}
        onClick={(event) => {
          const video = event.currentTarget;
          if (video.paused) void video.play().catch(() => undefined);
          else video.pause();
        }}
      />
    </WithPlayMark>
  );
}
