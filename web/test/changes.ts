// What tests wait on tells when it changes: the store, the stand-in's request log and streams,
// held pauses and watched mocks call `noteChange`, and a test waiting in `until` looks again then,
// however late a loaded machine lets the change come.

const waiters = new Set<() => void>();

export function noteChange(): void {
  const woken = [...waiters];
  waiters.clear();
  for (const wake of woken) wake();
}

/** Settles at the next change noted anywhere in the test's process. */
export function nextChange(): Promise<void> {
  return new Promise((resolve) => waiters.add(resolve));
}
