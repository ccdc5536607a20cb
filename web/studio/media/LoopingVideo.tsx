// A silent clip that plays at once and loops; a click pauses or resumes it.
export function LoopingVideo({ src, className, label }: { src: string; className: string; label?: string }) {
  return (
    <video
      className={className}
      src={src}
      aria-label={label}
      autoPlay
      loop
      muted
      playsInline
      onClick={(event) => {
        const video = event.currentTarget;
        if (video.paused) void video.play().catch(() => undefined);
        else video.pause();
      }}
    />
  );
}
