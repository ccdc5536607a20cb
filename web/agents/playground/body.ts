// Reading and rewriting the playground's request body, which the user edits as JSON text.

export type BodyReading = { ok: true; value: Record<string, unknown> } | { ok: false; error: string };

export function readBody(text: string): BodyReading {
  if (text.trim() === "") return { ok: false, error: "the body is empty" };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    return { ok: false, error: "the body must be a JSON object" };
  }
  return { ok: true, value: value as Record<string, unknown> };
}

export const bodyStreams = (reading: BodyReading): boolean => reading.ok && reading.value.stream === true;

/** The body's `model` when it is a text, else the chosen model. */
export const modelShown = (reading: BodyReading, chosen: string): string =>
  reading.ok && typeof reading.value.model === "string" ? reading.value.model : chosen;

/** The body with one key set, as two-space JSON; the text unchanged when it does not parse. */
export function withKey(text: string, key: string, value: unknown): string {
  const reading = readBody(text);
  return reading.ok ? JSON.stringify({ ...reading.value, [key]: value }, null, 2) : text;
}
