// The settings dialog's fields and what "Save" sends: the address only when changed, the key only
// when one was typed, and the context length whenever the runtime has that setting.
import type { ProviderChanges } from "@/core/api/runtimes";
import type { Provider, ProviderSetting } from "@/core/records/runtimes";

export interface RuntimeSettings {
  address: ProviderSetting | undefined;
  key: ProviderSetting | undefined;
  context: ProviderSetting | undefined;
}

export function runtimeSettings(runtime: Pick<Provider, "settings">): RuntimeSettings {
  const find = (key: string) => runtime.settings.find((setting) => setting.key === key);
  return { address: find("baseUrl"), key: find("apiKey"), context: find("contextLength") };
}

export interface SettingsFields {
  address: string;
  key: string;
  context: string;
}

export function initialFields(settings: RuntimeSettings): SettingsFields {
  const address = settings.address?.value;
  const context = settings.context?.value;
  return {
    address: typeof address === "string" ? address : "",
    key: "",
    context: typeof context === "number" && context > 0 ? String(Math.trunc(context)) : "",
  };
}

/** Keeps only the digits of what was typed into the context field. */
export const digitsOnly = (typed: string): string => typed.replace(/[^0-9]/g, "");

export function settingsChanges(settings: RuntimeSettings, initial: SettingsFields, fields: SettingsFields): ProviderChanges {
  const changes: ProviderChanges = {};
  if (settings.address && fields.address !== initial.address) changes.baseUrl = fields.address.trim();
  // Blanks alone are not a key: sending them trimmed would remove the key that is set.
  if (settings.key && fields.key.trim() !== "") changes.apiKey = fields.key.trim();
  if (settings.context) changes.contextLength = fields.context === "" ? 0 : Number(fields.context);
  return changes;
}

export type HintPart = { text: string } | { link: string; label: string };

/**
 * A setting's hint as a sentence: first letter in capitals, a full stop after it, and every
 * "https://" address (up to a blank or ")") as a link shown without its scheme.
 */
export function hintParts(hint: string): HintPart[] {
  const sentence = hint.charAt(0).toUpperCase() + hint.slice(1) + ".";
  const parts: HintPart[] = [];
  const pattern = /https:\/\/[^\s)]*/g;
  let last = 0;
  for (const match of sentence.matchAll(pattern)) {
    let link = match[0];
    // The full stop added above belongs to the sentence, not to an address that ends it.
    if (match.index + link.length === sentence.length && link.endsWith(".")) link = link.slice(0, -1);
    if (match.index > last) parts.push({ text: sentence.slice(last, match.index) });
    parts.push({ link, label: link.slice("https://".length) });
    last = match.index + link.length;
  }
  if (last < sentence.length) parts.push({ text: sentence.slice(last) });
  return parts;
}
