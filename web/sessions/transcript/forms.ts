// Defaults and checks for the forms of the agent's input requests.
import type { ElicitationField } from "./types";

export type FormValue = string | number | boolean | readonly string[] | null | undefined;

export function elicitationDefaults(fields: readonly ElicitationField[]): Record<string, FormValue> {
  const values: Record<string, FormValue> = {};
  for (const field of fields) if (field.default !== null) values[field.name] = field.default;
  return values;
}

function isEmpty(value: FormValue): boolean {
  return value === undefined || value === null || value === "" || (Array.isArray(value) && value.length === 0);
}

const emailAddress = /^\S+@\S+$/;
const schemeStart = /^[A-Za-z][A-Za-z0-9+.-]*:/;

function matches(pattern: string, text: string): boolean {
  try {
    return new RegExp(pattern).test(text);
  } catch {
    // A pattern that is not a valid expression checks nothing.
    return true;
  }
}

function checkText(field: ElicitationField, text: string): string | null {
  if (field.minLength !== null && text.length < field.minLength) return `At least ${field.minLength} characters`;
  if (field.maxLength !== null && text.length > field.maxLength) return `At most ${field.maxLength} characters`;
  if (field.format === "email" && !emailAddress.test(text)) return "An email address";
  if (field.format === "uri" && !schemeStart.test(text)) return "A link";
  if (field.pattern !== "" && !matches(field.pattern, text)) return "Not in the expected form";
  return null;
}

function checkNumber(field: ElicitationField, value: FormValue): string | null {
  if (typeof value !== "number" || !Number.isFinite(value)) return "A number";
  if (field.type === "integer" && !Number.isInteger(value)) return "A whole number";
  if (field.minimum !== null && value < field.minimum) return `At least ${field.minimum}`;
  if (field.maximum !== null && value > field.maximum) return `At most ${field.maximum}`;
  return null;
}

function checkField(field: ElicitationField, value: FormValue): string | null {
  if (isEmpty(value)) return field.required ? "Required" : null;
  const choices = field.options.map((option) => option.value);
  switch (field.type) {
    case "string":
      return typeof value === "string" ? checkText(field, value) : "Not in the expected form";
    case "number":
    case "integer":
      return checkNumber(field, value);
    case "boolean":
      return typeof value === "boolean" ? null : "Yes or no";
    case "enum":
      return typeof value === "string" && choices.includes(value) ? null : "One of the choices";
    case "multiselect": {
      const picked: readonly unknown[] = Array.isArray(value) ? value : [value];
      if (picked.some((element) => typeof element !== "string" || !choices.includes(element))) return "Only the choices";
      if (field.minItems !== null && picked.length < field.minItems) return `At least ${field.minItems}`;
      if (field.maxItems !== null && picked.length > field.maxItems) return `At most ${field.maxItems}`;
      return null;
    }
  }
}

/** A message per field that is not right; an empty object when the form may be sent. */
export function validateElicitationForm(
  fields: readonly ElicitationField[],
  values: Readonly<Record<string, FormValue>>,
): Record<string, string> {
  const messages: Record<string, string> = {};
  for (const field of fields) {
    const value = Object.hasOwn(values, field.name) ? values[field.name] : undefined;
    const message = checkField(field, value);
    if (message !== null) messages[field.name] = message;
  }
  return messages;
}
