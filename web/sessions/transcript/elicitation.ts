// Form fields of an input request, read from its JSON schema.
import { asArray, asFields, asFinite, asText } from "./decode";
import type { ElicitationField } from "./types";

type Choice = { value: string; title: string };

function choicesFromConsts(list: readonly unknown[]): Choice[] {
  return list.map((element) => {
    const fields = asFields(element);
    const value = asText(fields.const);
    const title = asText(fields.title);
    return { value, title: title === "" ? value : title };
  });
}

function choicesFromEnum(values: unknown, names: unknown): Choice[] {
  const labels = asArray(names);
  const choices: Choice[] = [];
  asArray(values).forEach((value, index) => {
    if (typeof value !== "string") return;
    const label = labels[index];
    choices.push({ value, title: typeof label === "string" && label !== "" ? label : value });
  });
  return choices;
}

function decodeField(name: string, value: unknown, required: readonly string[]): ElicitationField | null {
  const schema = asFields(value);
  const base = {
    name,
    title: asText(schema.title, name),
    description: asText(schema.description),
    required: required.includes(name),
    minimum: asFinite(schema.minimum),
    maximum: asFinite(schema.maximum),
    minLength: asFinite(schema.minLength),
    maxLength: asFinite(schema.maxLength),
    minItems: asFinite(schema.minItems),
    maxItems: asFinite(schema.maxItems),
    pattern: asText(schema.pattern),
    format: asText(schema.format),
  };
  const fallback = schema.default;
  switch (schema.type) {
    case "string": {
      const options = Array.isArray(schema.oneOf)
        ? choicesFromConsts(schema.oneOf)
        : choicesFromEnum(schema.enum, schema.enumNames);
      return {
        ...base,
        type: options.length > 0 ? "enum" : "string",
        options,
        default: typeof fallback === "string" ? fallback : null,
      };
    }
    case "number":
    case "integer":
      return { ...base, type: schema.type, options: [], default: asFinite(fallback) };
    case "boolean":
      return { ...base, type: "boolean", options: [], default: typeof fallback === "boolean" ? fallback : null };
    case "array": {
      const items = asFields(schema.items);
      const options = Array.isArray(items.anyOf)
        ? choicesFromConsts(items.anyOf)
        : choicesFromEnum(items.enum, undefined);
      return {
        ...base,
        type: "multiselect",
        options,
        default: Array.isArray(fallback)
          ? fallback.filter((element): element is string => typeof element === "string")
          : null,
      };
    }
    default:
      return null;
  }
}

export function decodeElicitationFields(schema: unknown): ElicitationField[] {
  const fields = asFields(schema);
  const required = asArray(fields.required).filter((name): name is string => typeof name === "string");
  return Object.entries(asFields(fields.properties))
    .map(([name, value]) => decodeField(name, value, required))
    .filter((field): field is ElicitationField => field !== null);
}
