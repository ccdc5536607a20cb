// Tolerant reading of daemon answers. Every helper accepts any JSON value (or undefined)
// and never throws: a missing or mistyped value gives the field's default, so a decoder
// built from these always yields a complete record whatever the daemon sent.

export type JsonObject = Record<string, unknown>;

const noKeys: JsonObject = Object.freeze({}) as JsonObject;

/** A non-null object (an array counts) unchanged; anything else reads as an object without keys. */
export function asObject(value: unknown): JsonObject {
  return typeof value === "object" && value !== null ? (value as JsonObject) : noKeys;
}

export function asString(value: unknown, fallback = ""): string {
  return typeof value === "string" ? value : fallback;
}

/** Finite numbers only: NaN, infinities and numeric texts give the default. */
export function asNumber(value: unknown, fallback = 0): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

export function asNullableNumber(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** Only real booleans: 0, 1, "true" and "false" give the default. */
export function asBoolean(value: unknown, fallback = false): boolean {
  return typeof value === "boolean" ? value : fallback;
}

/** Whether a value is a JSON object: not null, not a list. */
export function isRecord(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The elements that are objects, each through the element's decoder; not an array gives [].
 * A null or a number among records is no record at all: a row made of defaults would only
 * show as an empty entry (or trip a screen that keys on its fields).
 */
export function asList<T>(value: unknown, decode: (element: unknown) => T): T[] {
  return Array.isArray(value) ? value.filter(isRecord).map((element) => decode(element)) : [];
}

export function asStringList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((element): element is string => typeof element === "string") : [];
}

export function asNumberList(value: unknown): number[] {
  return Array.isArray(value)
    ? value.filter((element): element is number => typeof element === "number" && Number.isFinite(element))
    : [];
}

/** The named key of a list answer read as a list; an answer without the key gives []. */
export function asListAt<T>(value: unknown, key: string, decode: (element: unknown) => T): T[] {
  return asList(asObject(value)[key], decode);
}

/** Every own key of the object decoded with `decode`; anything that is not an object gives an empty map. */
export function asMap<T>(value: unknown, decode: (element: unknown) => T): Record<string, T> {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  // fromEntries defines keys as own data properties, so a key "__proto__" stays a plain key.
  return Object.fromEntries(Object.entries(value).map(([key, element]) => [key, decode(element)]));
}

/** Keys whose values are texts; the others are dropped. */
export function asStringMap(value: unknown): Record<string, string> {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  return Object.fromEntries(
    Object.entries(value).filter((entry): entry is [string, string] => typeof entry[1] === "string"),
  );
}

/** One of the allowed texts, else the stated default. */
export function asEnum<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return typeof value === "string" && (allowed as readonly string[]).includes(value) ? (value as T) : fallback;
}

/** A nested record that is null when its key is missing or null; any other value is decoded. */
export function asNullable<T>(value: unknown, decode: (element: unknown) => T): T | null {
  return value === undefined || value === null ? null : decode(value);
}

/** A text that counts only when it is not empty: otherwise undefined, for fields present only when given. */
export function asNonEmptyString(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

/**
 * Copies the entries whose value is not undefined, so that fields present only under a
 * condition are left out of the record instead of being set to undefined.
 */
export function withPresent<T extends object>(record: T, optional: { [K in keyof T]?: T[K] | undefined }): T {
  const result: T = { ...record };
  for (const [key, value] of Object.entries(optional)) {
    if (value !== undefined) (result as Record<string, unknown>)[key] = value;
  }
  return result;
}

/** Parses JSON text without throwing: text that is not JSON (or not text) gives undefined. */
export function parseJsonText(text: unknown): unknown {
  if (typeof text !== "string") return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}
