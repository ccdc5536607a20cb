// Tickets that tell a request's answer whether it is still the newest of its kind. An answer
// whose ticket is no longer current was overtaken (by a later request or by fresher data from an
// event channel) and must not overwrite what the store holds now.

export interface RequestSequence {
  /** A ticket for a request that starts now; every earlier ticket stops being current. */
  next(): number;
  isCurrent(ticket: number): boolean;
  /** Makes every pending ticket stale, for data that arrived by another way. */
  invalidate(): void;
}

export function requestSequence(): RequestSequence {
  let current = 0;
  return {
    next: () => ++current,
    isCurrent: (ticket) => ticket === current,
    invalidate: () => void ++current,
  };
}
