// The text areas of the add dialog: one entry per line, and NAME=value or Name: value pairs.
import type { RegistryAddition } from "@/core/api/toolServers";
import type { OptionField, RegistryOption, RegistryServer } from "@/core/records/toolServers";

/** Each line trimmed, the empty ones dropped. */
export function parseLines(text: string): string[] {
  return text
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "");
}

/**
 * Name and value split at the first separator, both trimmed. Lines without it, or starting with
 * it, are skipped; a later line with the same name wins.
 */
export function parsePairs(text: string, separator: "=" | ":"): Record<string, string> {
  const pairs = new Map<string, string>();
  for (const line of parseLines(text)) {
    const at = line.indexOf(separator);
    if (at <= 0) continue;
    pairs.set(line.slice(0, at).trim(), line.slice(at + 1).trim());
  }
  // fromEntries keeps a name such as "__proto__" a plain key.
  return Object.fromEntries(pairs);
}

export type FieldKind = "environment" | "headers";
export const fieldKey = (kind: FieldKind, field: OptionField) => `${kind}:${field.name}`;

/** A required field without a default must be filled in. */
export function missingRequired(option: RegistryOption, values: Record<string, string>): boolean {
  const fields = [
    ...option.environment.map((field) => ({ field, key: fieldKey("environment", field) })),
    ...option.headers.map((field) => ({ field, key: fieldKey("headers", field) })),
  ];
  return fields.some(({ field, key }) => field.required && field.default === "" && (values[key] ?? "").trim() === "");
}

/** Fields left empty are not sent; a typed value goes as typed. */
export function registryAddition(
  server: RegistryServer,
  option: RegistryOption,
  values: Record<string, string>,
  argumentsText: string,
): RegistryAddition {
  const filled = (kind: FieldKind, fields: OptionField[]) =>
    Object.fromEntries(
      fields
        .map((field) => [field.name, values[fieldKey(kind, field)] ?? ""] as const)
        .filter(([, value]) => value !== ""),
    );
  return {
    name: server.name,
    version: server.version,
    option: option.index,
    environment: filled("environment", option.environment),
    headers: filled("headers", option.headers),
    ...(option.missingArguments.length > 0 ? { arguments: parseLines(argumentsText) } : {}),
  };
}

/** What an option of a registry entry would run or reach, and why it cannot be used. */
export function optionDescription(option: RegistryOption): string {
  let text: string;
  if (option.kind === "remote") text = `${option.transport} · ${option.url}`;
  else if (option.supported) text = `${option.installCommand}, then runs ${[option.command, ...option.arguments].join(" ")}`;
  else text = `${option.registryType} ${option.identifier}`;
  return option.refusal ? `${text} — ${option.refusal}` : text;
}
