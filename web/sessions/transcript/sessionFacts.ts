// What an agent says about itself and the session: identity, abilities, options, modes,
// models and commands.
import { asArray, asFields, asText } from "./decode";
import type {
  AgentCapabilities,
  AgentInfo,
  ConfigChoice,
  ConfigOption,
  SessionCommand,
  SessionMode,
  SessionModel,
} from "./types";

export function decodeAgentInfo(value: unknown): AgentInfo | null {
  if (value === null) return null;
  const fields = asFields(value);
  return { name: asText(fields.name), title: asText(fields.title), version: asText(fields.version) };
}

export function decodeCapabilities(value: unknown): AgentCapabilities {
  const prompt = asFields(asFields(value).promptCapabilities);
  return { image: prompt.image === true, embeddedContext: prompt.embeddedContext === true };
}

function decodeChoice(value: unknown, group: string): ConfigChoice {
  const fields = asFields(value);
  return { value: asText(fields.value), name: asText(fields.name), description: asText(fields.description), group };
}

/** Grouped choices are flattened; each inner choice carries its group's name. */
function decodeChoices(value: unknown): ConfigChoice[] {
  return asArray(value).flatMap((element) => {
    const fields = asFields(element);
    if (!Array.isArray(fields.options)) return [decodeChoice(element, "")];
    const group = asText(fields.name);
    return fields.options.map((inner: unknown) => decodeChoice(inner, group));
  });
}

export function decodeConfigOptions(value: unknown): ConfigOption[] {
  return asArray(value).map((element) => {
    const fields = asFields(element);
    const current = fields.currentValue;
    return {
      id: asText(fields.id),
      name: asText(fields.name),
      description: asText(fields.description),
      category: asText(fields.category),
      type: asText(fields.type, "select"),
      currentValue: typeof current === "string" || typeof current === "boolean" ? current : null,
      options: decodeChoices(fields.options),
    };
  });
}

export function decodeModes(value: unknown): SessionMode[] {
  return asArray(value).map((element) => {
    const fields = asFields(element);
    return { id: asText(fields.id), name: asText(fields.name), description: asText(fields.description) };
  });
}

export function decodeModels(value: unknown): SessionModel[] {
  return asArray(value).map((element) => {
    const fields = asFields(element);
    return { modelId: asText(fields.modelId), name: asText(fields.name), description: asText(fields.description) };
  });
}

export function decodeCommands(value: unknown): SessionCommand[] {
  return asArray(value).map((element) => {
    const fields = asFields(element);
    return {
      name: asText(fields.name),
      description: asText(fields.description),
      hint: asText(asFields(fields.input).hint),
    };
  });
}
