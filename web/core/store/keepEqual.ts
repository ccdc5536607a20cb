// A fresh answer that says the same as what the store holds keeps the held value: screens that
// follow a list by identity (a map's layout, its moving packets, memoised rows) then see no
// change every time the polling or an event channel repeats it.

/** Whether two decoded values (texts, numbers, booleans, null, lists and plain records) are alike. */
export function sameValue(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const other = b as unknown[];
    return a.length === other.length && a.every((item, i) => sameValue(item, other[i]));
  }
  const keys = Object.keys(a);
  const other = b as Record<string, unknown>;
  return (
    keys.length === Object.keys(other).length &&
    keys.every((key) => Object.hasOwn(other, key) && sameValue((a as Record<string, unknown>)[key], other[key]))
  );
}

/** `held` when `fresh` is alike, else `fresh`. */
export const keepEqual = <T>(held: T, fresh: T): T => (sameValue(held, fresh) ? held : fresh);
