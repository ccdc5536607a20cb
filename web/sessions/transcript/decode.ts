// Tolerant reading of event payloads. Unlike the record decoders, an array is not an
// object here: a payload or field that arrives as a list reads as an object without keys.

export type Fields = Readonly<Record<string, unknown>>;

const noFields: Fields = Object.freeze({});

export function asFields(value: unknown): Fields {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Fields) : noFields;
}

export function asText(value: unknown, fallback = ""): string {
  return typeof value === "string" ? value : fallback;
}

export function asFinite(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

export function asArray(value: unknown): readonly unknown[] {
  return Array.isArray(value) ? value : [];
}

/** The key is an own property (a key present with null counts). */
export function has(fields: Fields, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(fields, key);
}

/** The first line of a text, or a list of words joined with single spaces. */
export function commandOf(rawInput: unknown): string {
  const command = asFields(rawInput).command;
  if (Array.isArray(command)) return command.map((part) => asText(part)).join(" ");
  return asText(command).split("\n")[0] ?? "";
}
