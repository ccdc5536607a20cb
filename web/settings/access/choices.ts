// What the access cards' selects may send, and the entries of a list the daemon sent as it is.

/** Whether a select offers the value: one it does not offer shows no choice, and is not sent. */
export const offers = (options: readonly { value: string }[], value: string): boolean =>
  options.some((option) => option.value === value);

/** The entries that are objects: a null or a number in a list the daemon sent is left out. */
export function objectEntries<T extends object>(list: unknown): T[] {
  return Array.isArray(list)
    ? list.filter((entry): entry is T => typeof entry === "object" && entry !== null && !Array.isArray(entry))
    : [];
}
