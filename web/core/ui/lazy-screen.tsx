// A screen in its own chunk, fetched when first shown. A chunk that fails to load throws to the
// screen's error boundary; its "Try again" forgets the failure, so the next render fetches anew.
import { Suspense, use, type ComponentType, type ReactNode } from "react";
import { ConnectingVeil } from "@/core/ui/connecting-veil";

// The failed fetches stay failed until the user asks again, else every render would refetch.
const failedFetches = new Set<() => void>();

/** Lets every screen whose chunk failed to load fetch it again at its next render. */
export function forgetFailedChunks() {
  for (const forget of failedFetches) forget();
  failedFetches.clear();
}

/** A screen whose chunk can also be fetched ahead of its first showing. */
export type LazyScreen<P extends object> = ComponentType<P> & { preload: () => void };

export function lazyScreen<P extends object>(load: () => Promise<ComponentType<P>>): LazyScreen<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;
  const fetchOnce = () =>
    (pending ??= load().then(
      (component) => (loaded = component),
      (failure: unknown) => {
        failedFetches.add(() => (pending = null));
        throw failure;
      },
    ));
  function LazyScreen(props: P) {
    const Loaded = loaded ?? use(fetchOnce());
    return <Loaded {...props} />;
  }
  // A failed fetch ahead of time is only remembered: showing the screen reports it.
  LazyScreen.preload = () => void fetchOnce().catch(() => undefined);
  return LazyScreen;
}

/** Holds the connecting veil over the screen's place while its chunk loads. */
export function ScreenSuspense({ children }: { children?: ReactNode }) {
  return (
    <div className="relative h-full min-h-0">
      <Suspense fallback={<ConnectingVeil visible />}>{children}</Suspense>
    </div>
  );
}
