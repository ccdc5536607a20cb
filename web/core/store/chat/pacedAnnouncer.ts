// Many changes, few announcements: a streamed answer changes hundreds of times a second, while
// every announcement through the store copies its state, wakes each of its subscribers and, in
// the end, redraws what follows it.

/** The next frame's turn, or a frame's length of time where the page has no frames. */
function nextFrame(run: () => void): void {
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(run);
  else setTimeout(run, 16);
}

/**
 * A caller that runs `announce` once for all the calls made before it runs: on the next frame
 * after a quiet spell, else as soon as `gapMs` have passed since its last run.
 */
export function pacedAnnouncer(announce: () => void, gapMs: number): () => void {
  let pending = false;
  let lastAt = -Infinity;
  const run = () => {
    pending = false;
    lastAt = performance.now();
    announce();
  };
  return () => {
    if (pending) return;
    pending = true;
    const wait = lastAt + gapMs - performance.now();
    if (wait > 0) setTimeout(run, wait);
    else nextFrame(run);
  };
}
