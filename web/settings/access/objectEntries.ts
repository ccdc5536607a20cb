// The entries of a list the daemon sent as it is.

/** The entries that are objects: a null or a number in a list the daemon sent is left out. */
export function objectEntries<T extends object>(list: unknown): T[] {
  return Array.isArray(list)
    ? list.filter((entry): entry is T => typeof entry === "object" && entry !== null && !Array.isArray(entry))
    : [];
}
