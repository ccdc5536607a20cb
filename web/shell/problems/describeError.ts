// One line of text for whatever was thrown.

export function describeError(value: unknown): string {
  if (value instanceof Error) return `${value.name}: ${value.message}`;
  if (typeof value === "string") return value;
  try {
    const json = JSON.stringify(value);
    if (json !== undefined) return json;
  } catch {
    // Cyclic values and big integers have no JSON form; their type still says something.
  }
  return typeof value;
}
